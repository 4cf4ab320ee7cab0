; Lumenfold demo for the Tempest board.
;
; Built like the game program: the interrupt routine (IRQ, 250 a second)
; restarts the vector generator whenever it finds it halted, first
; switching the jump at $2000 to the newest display list when the main
; loop has one ready. The main loop, paced by the interrupt counter, builds
; each list in the half of vector RAM the generator is not reading. It
; shows the title, an octahedron turned by the spinner through the mathbox,
; the live input port, buttons, spinner, switch banks and both random
; registers, and a row of bars in the sixteen colours of the colour memory.
;
; Controls: the spinner turns the shape, super zapper chooses a sound (and
; makes the shape sparkle while held), fire plays the sound, the start
; buttons light their lamps (which blink otherwise), a coin clicks a coin
; counter (the two in turn).

IN0             = $0C00         ; 0 coin, 4 self-test (0 = on), 6 halted, 7 clock
SWITCHES_1      = $0D00
SWITCHES_2      = $0E00
COLOUR_RAM      = $0800
COIN_COUNTERS   = $4000
VG_START        = $4800
WATCHDOG        = $5000
MB_STATUS       = $6040
MB_RESULT_LO    = $6060
MB_RESULT_HI    = $6070
MB_COMMAND      = $6080
POKEY_1         = $60C0         ; AUDF1, AUDC1 ... AUDF4, AUDC4 at +0..+7
SPINNER         = $60C8
RANDOM_1        = $60CA
POKEY_2         = $60D0
BUTTONS         = $60D8         ; 3 super zapper, 4 fire, 5 start 1, 6 start 2
RANDOM_2        = $60DA
SKCTL           = $0F           ; offset in either POKEY
LAMPS           = $60E0         ; 1 start 1, 0 start 2 (0 = lit)

VECTOR_RAM      = $2000
LIST_A          = $2100
LIST_B          = $2800

BUTTON_ZAP      = $08
BUTTON_FIRE     = $10
BUTTON_START_1  = $20
BUTTON_START_2  = $40

DEMO_CLOCK_PORT = IN0
DEMO_SELF_TEST_BIT = $10
DEMO_FRAME_INTERRUPTS = 4

; The STAT colours of the picture; the colour memory maps each to a palette
; entry.
COLOUR_TITLE    = 0
COLOUR_LABEL    = 1
COLOUR_VALUE    = 2
COLOUR_EDGES    = 3             ; 3..8
COLOUR_HEADING  = 9
COLOUR_SOUND    = 10
DEMO_VALUE_COLOUR = COLOUR_VALUE

SHAPE_VERTICES  = 6             ; an octahedron
SHAPE_EDGES     = 12
SHAPE_COLOURED  = 1
DEMO_SOUNDS     = 8
VALUE_X         = 96              ; the values' column, after the labels

.include "avg_font.inc"
.include "avg_lib.inc"
.include "avg_shape.inc"
.include "avg_demo.inc"

.segment "ZEROPAGE"
list_ready:     .res 1          ; a new list waits for the generator
list_jump:      .res 2          ; the JMPL word that shows it
list_back:      .res 1          ; 0: the next list goes to LIST_A, else LIST_B
buttons:        .res 1
buttons_old:    .res 1
pressed:        .res 1
spinner_old:    .res 1
coin_old:       .res 1
coins:          .res 1
lamps:          .res 1
save_x:         .res 1

.segment "CODE"

reset:
    sei
    cld
    ldx #$FF
    txs
    lda #0
    tax
:   sta $00,x
    sta $0200,x
    sta $0300,x
    sta $0400,x
    sta $0500,x
    sta $0600,x
    sta $0700,x
    inx
    bne :-
    ldx #15
:   lda colour_map,x
    sta COLOUR_RAM,x
    dex
    bpl :-
    lda #<LIST_A                ; the generator starts on an empty list
    sta avg_ptr
    lda #>LIST_A
    sta avg_ptr+1
    jsr avg_halt
    lda #<($E000 | AVG_WORD(LIST_A))
    sta VECTOR_RAM
    lda #>($E000 | AVG_WORD(LIST_A))
    sta VECTOR_RAM+1
    lda #1
    sta list_back
    lda #3
    sta POKEY_1 + SKCTL
    sta POKEY_2 + SKCTL
    lda #<-150
    sta shape_cx
    lda #>-150
    sta shape_cx+1
    lda #<-20
    sta shape_cy
    lda #>-20
    sta shape_cy+1
    lda SPINNER
    sta spinner_old
    cli

main:
    jsr demo_wait_interrupts
@wait_taken:                    ; until the generator has the last list
    jsr demo_self_test
    bne :+
    jsr service_generator       ; no interrupts in self-test
:   lda list_ready
    bne @wait_taken
    sta WATCHDOG
    jsr read_controls
    jsr run_sounds
    jsr run_lamps
    jsr build_list
    jmp main

irq:
    pha
    jsr demo_count_interrupt
    jsr service_generator
    pla
nmi:
    rti

; When the generator has halted: show the new list if one is ready, and
; start the generator again. Changes A only.
service_generator:
    bit IN0                     ; bit 6: halted
    bvc @busy
    lda list_ready
    beq @start
    lda list_jump
    sta VECTOR_RAM
    lda list_jump+1
    sta VECTOR_RAM+1
    lda #0
    sta list_ready
@start:
    sta VG_START
@busy:
    rts

read_controls:
    lda BUTTONS
    sta buttons
    eor buttons_old
    and buttons
    sta pressed
    lda buttons
    sta buttons_old

    ; The spinner count shows in the low four bits; the change since the
    ; last read, taken as -8..7, turns the shape.
    lda SPINNER
    tax
    sec
    sbc spinner_old
    stx spinner_old
    and #$0F
    cmp #8
    bcc :+
    ora #$F0
:   asl a
    clc
    adc shape_yaw
    sta shape_yaw
    inc shape_pitch

    lda IN0                     ; coin: bit 0 low while a coin goes in
    and #$01
    eor #$01
    tax
    eor coin_old
    and #$01
    stx coin_old
    and coin_old
    beq @no_coin
    sed
    lda coins
    clc
    adc #1
    sta coins
    cld
    and #$01                    ; odd coins on counter 1, even on counter 2
    bne @no_coin
    lda #2
@no_coin:
    sta COIN_COUNTERS

    lda buttons                 ; sparkle while the super zapper is held
    and #BUTTON_ZAP
    beq :+
    lda #AVG_SPARKLE_HI
    bne :++
:   lda #AVG_STAT_HI
:
    sta shape_stat_hi
    rts

run_sounds:
    lda pressed
    and #BUTTON_ZAP
    beq :+
    jsr demo_next_sound
:   lda pressed
    and #BUTTON_FIRE
    beq @done
    ; Every register of the chip to 0 (a write of 0 tests nothing), a write
    ; of SKCTL that lets the latched patterns be played again, then the
    ; pattern's frequency and control bytes.
    lda demo_sound
    asl a
    asl a
    tax
    stx save_x
    ldy sound_table,x           ; the chip's offset from POKEY_1
    lda #0
    ldx #8
:   sta POKEY_1,y
    iny
    dex
    bne :-
    ldx save_x
    ldy sound_table,x
    lda #3
    sta POKEY_1 + SKCTL,y
    tya
    clc
    adc sound_table+1,x         ; + the register pair
    tay
    lda sound_table+2,x
    sta POKEY_1,y
    lda sound_table+3,x
    sta POKEY_1+1,y
@done:
    rts

; Each start lamp is lit while its button is held, and blinks otherwise,
; the two in turn.
run_lamps:
    lda demo_interrupts
    asl a                       ; bit 7: half-second phase
    lda #$01
    bcc :+
    lda #$02
:   sta lamps                   ; the dark one of the pair
    lda buttons
    and #BUTTON_START_1
    beq :+
    lda lamps
    and #$FD
    sta lamps
:   lda buttons
    and #BUTTON_START_2
    beq :+
    lda lamps
    and #$FE
    sta lamps
:   lda lamps
    sta LAMPS
    rts

; --- The display list ------------------------------------------------------

build_list:
    lda list_back
    bne :+
    lda #<LIST_A
    ldx #>LIST_A
    bne @set
:   lda #<LIST_B
    ldx #>LIST_B
@set:
    sta avg_ptr
    stx avg_ptr+1
    sta avg_tmp                 ; the JMPL word of this list
    txa
    sec
    sbc #>VECTOR_RAM
    lsr a
    ror avg_tmp
    ora #$E0
    sta list_jump+1
    lda avg_tmp
    sta list_jump

    lda demo_interrupts         ; the title's colour entry changes
    lsr a
    lsr a
    lsr a
    lsr a
    lsr a
    and #$07
    tax
    lda title_colours,x
    sta COLOUR_RAM + COLOUR_TITLE

    EMIT_JSRL fixed_picture
    DEMO_VALUE_AT VALUE_X, 92
    lda IN0
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 74
    lda BUTTONS
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 56
    lda spinner_old             ; as read this frame: a read moves the count
    and #$0F
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 38
    lda SWITCHES_1
    jsr avg_hex
    lda #' '
    jsr avg_char
    lda SWITCHES_2
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 20
    lda RANDOM_1
    jsr avg_hex
    lda #' '
    jsr avg_char
    lda RANDOM_2
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 2
    ldx #demo_seconds
    jsr avg_word_hex
    DEMO_VALUE_AT VALUE_X, -16
    lda coins
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, -34
    lda lamps
    eor #$03
    jsr avg_hex
    jsr demo_self_test
    bne @no_self_test
    DEMO_VALUE_AT 0, -52
    EMIT_JSRL text_self_test
@no_self_test:

    jsr shape_turn
    jsr shape_draw
    jsr draw_colour_bars
    MOVE_TO -148, -130          ; after "SOUND"
    SCALE_SMALL
    EMIT_STAT COLOUR_SOUND, 15
    jsr demo_print_sound
    jsr avg_halt

    lda list_back               ; hand the list to the interrupt routine
    eor #1
    sta list_back
    lda #1
    sta list_ready
    rts

; Sixteen bars, one in each STAT colour, so the colour memory shows.
draw_colour_bars:
    MOVE_TO -146, -108          ; after "COLOURS"
    lda #0
@bar:
    pha
    ora #$F0
    ldx #AVG_STAT_HI
    jsr avg_emit
    lda #0
    sta avg_x
    sta avg_x+1
    sta avg_y+1
    lda #14
    sta avg_y
    lda #7
    jsr avg_vector
    lda #7
    sta avg_x
    lda #<-14
    sta avg_y
    lda #>-14
    sta avg_y+1
    lda #0
    jsr avg_vector
    pla
    clc
    adc #1
    cmp #16
    bne @bar
    rts

; --- Tables ----------------------------------------------------------------

.segment "RODATA"
.include "avg_sine.inc"

; Colour memory: the palette entry of each STAT colour (0 shows as 15).
colour_map:
    .byte 12, 1, 4, 12, 6, 10, 8, 2, 4, 12, 6, 0, 5, 7, 9, 13
title_colours:
    .byte 12, 4, 6, 2, 10, 8, 0, 4

shape_vx:   .word S16(320), S16(-320), S16(0), S16(0), S16(0), S16(0)
shape_vy:   .word S16(0), S16(0), S16(320), S16(-320), S16(0), S16(0)
shape_vz:   .word S16(0), S16(0), S16(0), S16(0), S16(320), S16(-320)
shape_edges:
    .byte 0, 2,  2, 1,  1, 3,  3, 0
    .byte 0, 4,  4, 1,  1, 5,  5, 0
    .byte 2, 4,  4, 3,  3, 5,  5, 2
shape_edge_colours:
    .byte 3, 3, 3, 3,  4, 4, 5, 5,  6, 7, 8, 6

; Per sound: chip offset from POKEY_1, register pair offset, AUDF, AUDC.
sound_table:
    .byte $00, 0, $20, $A8
    .byte $00, 0, $28, $08
    .byte $00, 4, $10, $A2
    .byte $00, 2, $01, $86
    .byte $00, 6, $40, $A8
    .byte $10, 0, $0F, $A2
    .byte $10, 6, $02, $07
    .byte $10, 2, $C0, $28

demo_sound_names:
    JSRL name_0
    JSRL name_1
    JSRL name_2
    JSRL name_3
    JSRL name_4
    JSRL name_5
    JSRL name_6
    JSRL name_7

avg_glyph_table

.segment "VECFONT"
    avg_font

; The fixed part of the picture: titles, the labels of the values and the help.
fixed_picture:
    avg_at -108, 160
    SCAL 1, 0
    STAT COLOUR_TITLE, 15
    avg_text "LUMENFOLD"
    avg_at -63, 128
    SCAL 1, 64
    STAT COLOUR_HEADING, 15
    avg_text "TEMPEST"
    STAT COLOUR_LABEL, 15
    avg_at 0, 92
    SCAL 2, 0
    avg_text "INPUT"
    avg_at 0, 74
    SCAL 2, 0
    avg_text "BUTTONS"
    avg_at 0, 56
    SCAL 2, 0
    avg_text "SPINNER"
    avg_at 0, 38
    SCAL 2, 0
    avg_text "DSW"
    avg_at 0, 20
    SCAL 2, 0
    avg_text "RANDOM"
    avg_at 0, 2
    SCAL 2, 0
    avg_text "SECONDS"
    avg_at 0, -16
    SCAL 2, 0
    avg_text "COINS"
    avg_at 0, -34
    SCAL 2, 0
    avg_text "LAMPS"
    avg_at -230, -108
    SCAL 2, 0
    avg_text "COLOURS"
    avg_at -220, -130
    SCAL 2, 0
    avg_text "SOUND"
    avg_at -220, -152
    SCAL 2, 0
    avg_text "ZAP CHOOSES  FIRE PLAYS"
    RTSL

text_self_test: avg_text "SELF TEST"
                RTSL
name_0:         avg_text "1 F1 20 C1 A8"
                RTSL
name_1:         avg_text "1 F1 28 C1 08"
                RTSL
name_2:         avg_text "1 F3 10 C3 A2"
                RTSL
name_3:         avg_text "1 F2 01 C2 86"
                RTSL
name_4:         avg_text "1 F4 40 C4 A8"
                RTSL
name_5:         avg_text "2 F1 0F C1 A2"
                RTSL
name_6:         avg_text "2 F4 02 C4 07"
                RTSL
name_7:         avg_text "2 F2 C0 C2 28"
                RTSL

.segment "VECTORS"
    .word nmi, reset, irq
