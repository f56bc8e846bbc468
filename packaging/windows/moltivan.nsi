; moltivan for Windows: a per-user installer (no administrator rights) with a Start-menu entry and
; an uninstaller. The program reads MOLTIVAN.DAT from its working folder and exports there, so it
; goes where the user may write. makensis -DVERSION=... -DFILES=folder -DOUT=file moltivan.nsi
Unicode true
Target amd64-unicode
Name "moltivan ${VERSION}"
OutFile "${OUT}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\moltivan"
SetCompressor /SOLID lzma
Icon "${FILES}\moltivan.ico"
UninstallIcon "${FILES}\moltivan.ico"
!include "MUI2.nsh"
!define MUI_ICON "${FILES}\moltivan.ico"
!define MUI_UNICON "${FILES}\moltivan.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\moltivan"

Section "moltivan"
  SetOutPath "$INSTDIR"
  File "${FILES}\moltivan.exe"
  File "${FILES}\moltivan-headless.exe"
  File "${FILES}\moltivan-dat.exe"
  File "${FILES}\LIESMICH-WINDOWS.TXT"
  File "${FILES}\LICENSE.TXT"
  ; An archive of the user's own is never replaced; the uninstaller removes only the one it put.
  IfFileExists "$INSTDIR\MOLTIVAN.DAT" +3
  File "${FILES}\MOLTIVAN.DAT"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "DemoArchive" 1
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The entry starts the program in $INSTDIR (the output path), where MOLTIVAN.DAT is.
  CreateShortCut "$SMPROGRAMS\moltivan.lnk" "$INSTDIR\moltivan.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "moltivan"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\moltivan.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\moltivan.lnk"
  Delete "$INSTDIR\moltivan.exe"
  Delete "$INSTDIR\moltivan-headless.exe"
  Delete "$INSTDIR\moltivan-dat.exe"
  Delete "$INSTDIR\LIESMICH-WINDOWS.TXT"
  Delete "$INSTDIR\LICENSE.TXT"
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "DemoArchive"
  StrCmp $0 1 0 +2
  Delete "$INSTDIR\MOLTIVAN.DAT"
  Delete "$INSTDIR\uninstall.exe"
  ; The user's exports and screenshots stay; the folder goes only when nothing else is in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
