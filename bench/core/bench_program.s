; A game-like main loop for the core benchmark: it polls an input port and
; writes a sound latch (both memory handlers), moves 32 objects with 16-bit
; arithmetic over indexed RAM, builds a list through a (zp),Y pointer, adds a
; decimal score and runs a small subroutine of shifts; an NMI routine counts
; frames.

INPUT_PORT  = $2000      ; read handler
SOUND_LATCH = $3000      ; write handler
OBJ_X_LO    = $0300
OBJ_X_HI    = $0320
OBJ_VEL     = $0340
LIST        = $0400
LIST_PTR    = $20
SCORE       = $30
FRAMES      = $40
TEMP        = $41

.segment "CODE"
reset:
        ldx #$FF
        txs
        cld
        ldx #31
init:   txa
        asl a
        sta OBJ_VEL,x
        dex
        bpl init

main:   lda INPUT_PORT
        and #$0F
        sta TEMP

        ldx #31                 ; move the objects
move:   clc
        lda OBJ_X_LO,x
        adc OBJ_VEL,x
        sta OBJ_X_LO,x
        lda OBJ_X_HI,x
        adc #0
        sta OBJ_X_HI,x
        dex
        bpl move

        lda #<LIST              ; build the list
        sta LIST_PTR
        lda #>LIST
        sta LIST_PTR+1
        ldy #0
        ldx #0
build:  lda OBJ_X_HI,x
        sta (LIST_PTR),y
        iny
        lda OBJ_X_LO,x
        eor TEMP
        sta (LIST_PTR),y
        iny
        inx
        cpx #32
        bne build

        sed                     ; score += 25
        clc
        lda SCORE
        adc #$25
        sta SCORE
        lda SCORE+1
        adc #0
        sta SCORE+1
        cld

        jsr shuffle
        lda SCORE
        sta SOUND_LATCH
        jmp main

shuffle:
        ldy #8
        lda TEMP
sh:     asl a
        rol TEMP
        lsr a
        ror TEMP
        dey
        bne sh
        bit TEMP
        bmi sh2
        inc TEMP
sh2:    rts

nmi:    pha
        inc FRAMES
        bne nmi2
        inc FRAMES+1
nmi2:   pla
        rti

irq:    rti

.segment "VECTORS"
        .word nmi, reset, irq
