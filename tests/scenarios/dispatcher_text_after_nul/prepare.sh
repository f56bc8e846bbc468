# The first text's name becomes NOTIZ, with ".TXT" after the byte 0 that ends it.
at=$(grep -obUa "LIESMICH.TXT" MOLTIVAN.DAT | cut -d: -f1)
printf 'NOTIZ\0\0.TXT\0' | dd of=MOLTIVAN.DAT bs=1 seek="$at" conv=notrunc status=none
