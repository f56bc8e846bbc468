; dos_fade.com: mode 12h in 16 bands of 30 rows, one per colour; then, after every vertical retrace,
; writes all 16 colour registers through the DAC ports, so every frame shows new colours. Esc ends it.
; nasm -f bin -o dos_fade.com dos_fade.asm
        org     100h
        mov     ax, 0012h               ; 640 x 480, 16 colours
        int     10h
        xor     bx, bx                  ; attribute register n shows DAC register n
palette:
        mov     bh, bl
        mov     ax, 1000h
        int     10h
        inc     bl
        cmp     bl, 16
        jb      palette

        mov     ax, 0A000h
        mov     es, ax
        xor     di, di
        mov     dx, 3C4h                ; sequencer: map mask
        mov     al, 2
        out     dx, al
        inc     dx
        xor     bl, bl
band:   mov     al, bl                  ; the planes of colour bl take 0FFh, the others keep 0
        out     dx, al
        mov     cx, 80 * 30
        mov     al, 0FFh
        rep     stosb
        inc     bl
        cmp     bl, 16
        jb      band
        mov     al, 0Fh
        out     dx, al

        xor     bp, bp                  ; phase
frame:  mov     dx, 3DAh                ; input status 1, bit 3: vertical retrace
inside: in      al, dx
        test    al, 8
        jnz     inside
outside:
        in      al, dx
        test    al, 8
        jz      outside
        mov     dx, 3C8h                ; write index 0, then red, green, blue of 16 registers
        xor     al, al
        out     dx, al
        inc     dx
        xor     bx, bx
colour: mov     ax, bx
        shl     ax, 2
        add     ax, bp
        and     al, 63
        out     dx, al                  ; red: a ramp that moves with the phase
        add     al, 21
        and     al, 63
        out     dx, al
        add     al, 21
        and     al, 63
        out     dx, al
        inc     bx
        cmp     bx, 16
        jb      colour
        inc     bp
        mov     ah, 1                   ; a key waiting?
        int     16h
        jz      frame
        xor     ah, ah
        int     16h
        cmp     al, 27
        jne     frame
        mov     ax, 0003h
        int     10h
        mov     ax, 4C00h
        int     21h
