; dos_poll.com: mode 12h with the mouse pointer shown, then polls the keyboard (int 16h) and the
; mouse (int 33h) without pause, the way a DOS program waits for input. Esc ends it.
; nasm -f bin -o dos_poll.com dos_poll.asm
        org     100h
        mov     ax, 0012h               ; 640 x 480, 16 colours
        int     10h
        xor     ax, ax                  ; reset the mouse driver
        int     33h
        mov     ax, 1                   ; show the pointer
        int     33h
poll:   mov     ah, 1                   ; a key waiting?
        int     16h
        jz      mouse
        xor     ah, ah                  ; take it
        int     16h
        cmp     al, 27
        je      done
mouse:  mov     ax, 3                   ; pointer position and buttons
        int     33h
        jmp     poll
done:   mov     ax, 0003h
        int     10h
        mov     ax, 4C00h
        int     21h
