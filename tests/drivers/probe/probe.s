; Port probe: a 6502 program that performs the port accesses a test asks
; for, so that a driver's handlers are reached the way a game reaches them
; (through absolute indexed and indirect accesses of the processor).
;
; Mailbox in page zero (the test writes it into the memory image between
; slices and lets the program run until `command` is back to 0):
;   $00 command   1 read: result = (address)
;                 2 write: (address) = value
;                 3 read `value` times: result = the last byte read
;                 4 write `value` to each of the 16 bytes from address
;                 5 increment (address) (a read-modify-write instruction)
;   $01 address (low, high)
;   $03 value
;   $04 result
;   $05 interrupts counted by the NMI handler
;   $06 commands completed
; The same image serves the three boards of the digital vector generator:
; the code lives in the highest program ROM ($7800-$7FFF), which each of
; them mirrors at $F800 for the processor vectors.

.zeropage
command:   .res 1
address:   .res 2
value:     .res 1
result:    .res 1
nmi_count: .res 1
completed: .res 1
counter:   .res 1

.code
reset:
    sei
    cld
    ldx #$FF
    txs
    lda #0
    ldx #0
:   sta $00,x
    inx
    bne :-
wait:
    lda command
    beq wait
    ldy #0
    cmp #1
    beq do_read
    cmp #2
    beq do_write
    cmp #3
    beq do_read_many
    cmp #4
    beq do_fill
    cmp #5
    beq do_increment
    jmp done

do_read:
    lda (address),y
    sta result
    jmp done

do_write:
    lda value
    sta (address),y
    jmp done

do_read_many:
    lda value
    sta counter
:   lda (address),y
    sta result
    dec counter
    bne :-
    jmp done

do_fill:
    lda value
:   sta (address),y
    iny
    cpy #16
    bne :-
    jmp done

do_increment:
    lda address
    sta increment+1
    lda address+1
    sta increment+2
    jmp increment

done:
    inc completed
    lda #0
    sta command
    jmp wait

nmi:
    inc nmi_count
    rti

irq:
    rti

; INC abs, with its operand patched in by do_increment (the memory image
; lets the program change its own ROM bytes like RAM).
increment:
    inc $FFFF
    jmp done

.segment "VECTORS"
    .word nmi, reset, irq
