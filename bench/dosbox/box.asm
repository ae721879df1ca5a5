; The DOSBox side of the window benchmark: a Mode X loop of the same kind as
; the editor's. Each pass reads the mouse through int 33h, XORs a 16 x 16
; box onto the screen, waits for the vertical retrace and XORs the box away
; again. Any key ends it. Build: nasm -f bin -o BOX.COM box.asm
        org 100h

SC_INDEX   equ 3c4h
GC_INDEX   equ 3ceh
CRTC_INDEX equ 3d4h
STATUS     equ 3dah
BOX        equ 16
ROW_BYTES  equ 80                       ; 320 pixels, four planes

start:
        mov ax, 0013h                   ; 320 x 200 x 256, then unchained
        int 10h
        mov dx, SC_INDEX
        mov ax, 0604h                   ; memory mode: chain 4 off
        out dx, ax
        mov ax, 0100h                   ; synchronous reset while the clock changes
        out dx, ax
        mov dx, 3c2h
        mov al, 0e3h                    ; 25 MHz dot clock, 480 lines
        out dx, al
        mov dx, SC_INDEX
        mov ax, 0300h                   ; sequencer running again
        out dx, ax
        mov dx, CRTC_INDEX
        mov al, 11h                     ; lift the write protection of CRTC 0-7
        out dx, al
        inc dx
        in al, dx
        and al, 7fh
        out dx, al
        dec dx
        mov si, crtc_240
        mov cx, crtc_240_count
.crtc:  lodsw
        out dx, ax
        loop .crtc

        mov dx, SC_INDEX                ; all four planes cleared
        mov ax, 0f02h
        out dx, ax
        mov ax, 0a000h
        mov es, ax
        xor di, di
        xor ax, ax
        mov cx, 8000h
        rep stosw

        xor ax, ax                      ; the mouse driver, with the screen's range
        int 33h
        mov ax, 7
        xor cx, cx
        mov dx, 639                     ; the driver counts mode 13h columns twice
        int 33h
        mov ax, 8
        xor cx, cx
        mov dx, 239
        int 33h

pass:   mov ah, 1                       ; a key ends the loop
        int 16h
        jnz done
        mov ax, 3
        int 33h
        shr cx, 1
        cmp cx, 320 - BOX
        jbe .x_in
        mov cx, 320 - BOX
.x_in:  cmp dx, 240 - BOX
        jbe .y_in
        mov dx, 240 - BOX
.y_in:  mov [box_x], cx
        mov [box_y], dx
        call xor_box
        call wait_retrace
        call xor_box
        jmp pass

done:   xor ah, ah                      ; take the key
        int 16h
        mov ax, 0003h
        int 10h
        mov ax, 4c00h
        int 21h

; Waits for the start of the next vertical retrace.
wait_retrace:
        mov dx, STATUS
.in:    in al, dx                       ; out of a retrace in progress
        test al, 8
        jnz .in
.out:   in al, dx
        test al, 8
        jz .out
        ret

; XORs colour 15 into the box at (box_x, box_y), a pixel at a time: the map
; mask and the read map select set to the pixel's plane.
xor_box:
        mov bx, [box_y]
        mov bp, BOX
.row:   mov si, [box_x]
        mov cx, BOX
.pixel: push cx
        mov cx, si
        and cl, 3
        mov ah, 1
        shl ah, cl
        mov al, 2                       ; map mask
        mov dx, SC_INDEX
        out dx, ax
        mov ah, cl
        mov al, 4                       ; read map select
        mov dx, GC_INDEX
        out dx, ax
        mov ax, bx
        mov dx, ROW_BYTES
        mul dx
        mov di, si
        shr di, 2
        add di, ax
        xor byte [es:di], 0fh
        pop cx
        inc si
        loop .pixel
        inc bx
        dec bp
        jnz .row
        ret

; The CRTC for 240 lines of 320 pixels, byte mode, unchained.
crtc_240:
        dw 0d06h                        ; vertical total
        dw 3e07h                        ; overflow
        dw 4109h                        ; cell height: double scan
        dw 0ea10h                       ; vertical retrace start
        dw 0ac11h                       ; vertical retrace end, protection on
        dw 0df12h                       ; vertical display end
        dw 0014h                        ; underline: no doubleword mode
        dw 0e715h                       ; vertical blank start
        dw 0616h                        ; vertical blank end
        dw 0e317h                       ; mode control: byte mode
crtc_240_count equ ($ - crtc_240) / 2

box_x:  dw 0
box_y:  dw 0
