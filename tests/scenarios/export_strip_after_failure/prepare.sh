printf 'alter Inhalt\r\n' > LIESMICH.TXT
chmod 444 LIESMICH.TXT
