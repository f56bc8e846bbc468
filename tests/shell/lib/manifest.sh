# Sourced by the shell tests that build an archive of their own: write_manifest PICTURE CATALOGUE
# writes manifest.json in the current folder with the nine resources every archive holds (font.fnt,
# pointer.txt, lock.png and PICTURE for the title, button and logo pictures) and the catalogue
# CATALOGUE, a JSON object.
write_manifest() {
  local picture=$1 catalogue=$2
  cat > manifest.json << EOF
{
  "resources": [
    { "name": "SCHRIFT.FNT",  "font": "font.fnt" },
    { "name": "MAUS.CUR",     "pointer": "pointer.txt" },
    { "name": "TITEL0.PCX",   "picture": "$picture" },
    { "name": "TITEL1.PCX",   "picture": "$picture" },
    { "name": "BUTTONS.PCX",  "picture": "$picture" },
    { "name": "SCHLOSS.PCX",  "lock": "lock.png" },
    { "name": "RUNLOGO.PCX",  "picture": "$picture" },
    { "name": "LOGOS.PCX",    "picture": "$picture" },
    { "name": "MOLTIVAN.INI", "catalogue": true }
  ],
  "catalogue": $catalogue
}
EOF
}
