; Pacing test program, structured as the arcade programs are: the NMI
; counts interrupts, and the main loop starts the vector generator (a write
; to $3000) every PERIOD interrupts. Vector RAM holds a single HALT.
;
; RAM: $10 interrupts since the last start, $11/$12 starts so far (16 bits),
;      $13/$14 interrupts so far (16 bits).

VGSTART = $3000
VECRAM  = $4000

sinceStart = $10
starts     = $11
interrupts = $13

.segment "CODE"
reset:
        sei
        cld
        ldx #$FF
        txs
        lda #$00            ; DVG HALT: word $B000 at the start of vector RAM
        sta VECRAM
        lda #$B0
        sta VECRAM+1
        lda #0
        sta sinceStart
        sta starts
        sta starts+1
        sta interrupts
        sta interrupts+1
wait:
        lda sinceStart
        cmp period
        bcc wait
        lda #0
        sta sinceStart
        sta VGSTART
        inc starts
        bne wait
        inc starts+1
        jmp wait

nmi:
        inc sinceStart
        inc interrupts
        bne :+
        inc interrupts+1
:       rti

irq:
        rti

.segment "PARAMS"
period: .byte 4             ; patched by the tests

.segment "VECTORS"
        .word nmi, reset, irq
