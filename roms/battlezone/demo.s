; Lumenfold demo for the Battlezone board.
;
; A hardware demonstration built like the game program: the main loop waits
; for six interrupts (250 a second), then for the vector generator to halt,
; builds a new display list in vector RAM at $2000 and starts the generator.
; It shows the title, a pyramid turned by the mathbox, the live input port,
; control switches, switch banks and random register, the horizon and
; mountains that the monitor's edges clip, and an intensity ramp.
;
; Controls: left stick forward/back chooses a sound, fire plays it (the
; looping ones while held), right stick tilts the pyramid and revs the
; engine, start lights the start lamp (it blinks otherwise), a coin clicks
; the coin counter.


IN0             = $0800         ; 0 coin, 4 self-test (0 = on), 6 halted, 7 clock
SWITCHES_1      = $0A00
SWITCHES_2      = $0C00
COIN_COUNTER    = $1000
VG_START        = $1200
WATCHDOG        = $1600
MB_STATUS       = $1800
MB_RESULT_LO    = $1810
MB_RESULT_HI    = $1818
SOUND_CHIP      = $1820         ; AUDF1, AUDC1 ... AUDF4, AUDC4 at +0..+7
CONTROLS        = $1828         ; 0/1 right back/forward, 2/3 left back/forward, 4 fire, 5 start
RANDOM          = $182A
SKCTL           = $182F
SOUND_LATCH     = $1840
MB_COMMAND      = $1860

VECTOR_RAM      = $2000

LATCH_EXPLODE   = $01           ; with LATCH_LOUD_BANG: loud
LATCH_LOUD_BANG = $02
LATCH_SHELL     = $04           ; with LATCH_LOUD_SHELL: loud
LATCH_LOUD_SHELL = $08
LATCH_REV       = $10
LATCH_ENABLE    = $20
LATCH_LAMP_DARK = $40
LATCH_ENGINE    = $80

CONTROL_RIGHT_BACK = $01
CONTROL_RIGHT_FORWARD = $02
CONTROL_LEFT_BACK = $04
CONTROL_LEFT_FORWARD = $08
CONTROL_FIRE    = $10
CONTROL_START   = $20

DEMO_CLOCK_PORT = IN0
DEMO_SELF_TEST_BIT = $10
DEMO_FRAME_INTERRUPTS = 8

; Sound kinds
KIND_LATCH      = 0             ; latch bits for one frame
KIND_CHIP       = 1             ; a sound-chip pattern
KIND_CHIP_HELD  = 2             ; a pattern that loops while fire is held

SHAPE_VERTICES  = 5             ; a pyramid
SHAPE_EDGES     = 8
DEMO_SOUNDS     = 12
VALUE_X         = 96              ; the values' column, after the labels

.include "avg_font.inc"
.include "avg_lib.inc"
.include "avg_shape.inc"
.include "avg_demo.inc"

.segment "ZEROPAGE"
controls:       .res 1
controls_old:   .res 1
pressed:        .res 1
released:       .res 1
coin_old:       .res 1
coins:          .res 1
latch:          .res 1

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
    inx
    bne :-
    lda #LATCH_ENABLE | LATCH_ENGINE | LATCH_LAMP_DARK
    sta SOUND_LATCH
    lda #3
    sta SKCTL
    lda #<-140
    sta shape_cx
    lda #>-140
    sta shape_cx+1
    lda #<-15
    sta shape_cy
    lda #>-15
    sta shape_cy+1
    lda #12
    sta shape_pitch

.include "avg_main.inc"

read_controls:
    lda CONTROLS
    sta controls
    eor controls_old
    tax
    and controls
    sta pressed
    txa
    and controls_old
    sta released
    lda controls
    sta controls_old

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
    lda #1
@no_coin:
    sta COIN_COUNTER
    rts

move_shape:
    inc shape_yaw
    lda controls
    and #CONTROL_RIGHT_FORWARD
    beq :+
    inc shape_pitch
:   lda controls
    and #CONTROL_RIGHT_BACK
    beq :+
    dec shape_pitch
:   rts

; The sound latch is written every frame: sound on, engine idling (revving
; while the right stick is pushed), the start lamp, and the bits of a latch
; sound for one frame.
run_sounds:
    lda pressed
    and #CONTROL_LEFT_FORWARD
    beq :+
    jsr demo_next_sound
:   lda pressed
    and #CONTROL_LEFT_BACK
    beq :+
    jsr demo_previous_sound
:
    lda #LATCH_ENABLE | LATCH_ENGINE
    sta latch
    lda controls
    and #CONTROL_RIGHT_BACK | CONTROL_RIGHT_FORWARD
    beq :+
    lda latch
    ora #LATCH_REV
    sta latch
:   lda controls
    and #CONTROL_START
    bne @lamp_lit
    lda demo_interrupts         ; blinks: half a second dark, half lit
    bpl @lamp_lit
    lda latch
    ora #LATCH_LAMP_DARK
    sta latch
@lamp_lit:
    ldx demo_sound
    lda pressed
    and #CONTROL_FIRE
    beq @not_fired
    lda sound_kind,x
    bne @chip
    lda sound_latch_bits,x
    ora latch
    sta latch
    jmp @write
@chip:
    jsr play_pattern
    jmp @write
@not_fired:
    lda released
    and #CONTROL_FIRE
    beq @write
    lda sound_kind,x
    cmp #KIND_CHIP_HELD
    bne @write
    jsr quiet_chip
@write:
    lda latch
    sta SOUND_LATCH
    rts

; Plays the pattern of sound X: every register to 0 (a write of 0 tests
; nothing), a write of SKCTL that ends the held patterns, then the
; pattern's non-zero bytes in register order.
play_pattern:
    jsr quiet_chip
    lda sound_pattern,x
    tax
    ldy #0
@next:
    lda chip_patterns,x
    beq :+
    sta SOUND_CHIP,y
:   inx
    iny
    cpy #8
    bne @next
    ldx demo_sound
    rts

quiet_chip:
    lda #0
    ldy #7
:   sta SOUND_CHIP,y
    dey
    bpl :-
    lda #3
    sta SKCTL
    rts

; --- The display list ------------------------------------------------------


build_list:
    lda #<VECTOR_RAM
    sta avg_ptr
    lda #>VECTOR_RAM
    sta avg_ptr+1
    EMIT_JSRL fixed_picture

    DEMO_PORT_VALUE VALUE_X, 80, IN0
    DEMO_PORT_VALUE VALUE_X, 62, CONTROLS
    DEMO_VALUE_AT VALUE_X, 44
    lda SWITCHES_1
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 26
    lda SWITCHES_2
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 8
    lda RANDOM
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, -10
    ldx #demo_seconds
    jsr avg_word_hex
    DEMO_VALUE_AT VALUE_X, -28
    lda coins
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, -46
    lda latch
    and #LATCH_REV
    bne :+
    EMIT_JSRL text_idle
    jmp @engine_done
:   EMIT_JSRL text_rev
@engine_done:
    jsr demo_self_test
    bne @no_self_test
    DEMO_VALUE_AT 0, -64
    EMIT_JSRL text_self_test
@no_self_test:

    jsr shape_turn
    jsr shape_draw

    MOVE_TO -122, -108          ; after "INTENSITY"
    EMIT_STAT 0, 4
    jsr demo_draw_ramp
    DEMO_VALUE_AT -148, -130    ; after "SOUND"
    jsr demo_print_sound
    jmp avg_halt

; --- Tables ----------------------------------------------------------------

.segment "RODATA"
.include "avg_sine.inc"

shape_vx:   .word S16(240), S16(240), S16(-240), S16(-240), S16(0)
shape_vy:   .word S16(-200), S16(-200), S16(-200), S16(-200), S16(240)
shape_vz:   .word S16(240), S16(-240), S16(-240), S16(240), S16(0)
shape_edges:
    .byte 0, 1,  1, 2,  2, 3,  3, 0
    .byte 4, 0,  4, 1,  4, 2,  4, 3

sound_kind:
    .byte KIND_LATCH, KIND_LATCH, KIND_LATCH, KIND_LATCH
    .byte KIND_CHIP, KIND_CHIP, KIND_CHIP, KIND_CHIP_HELD
    .byte KIND_CHIP, KIND_CHIP_HELD, KIND_CHIP, KIND_CHIP
sound_latch_bits:
    .byte LATCH_SHELL | LATCH_LOUD_SHELL, LATCH_SHELL
    .byte LATCH_EXPLODE | LATCH_LOUD_BANG, LATCH_EXPLODE
    .byte 0, 0, 0, 0, 0, 0, 0, 0
sound_pattern:                  ; offsets into chip_patterns
    .byte 0, 0, 0, 0
    .byte 0, 8, 16, 24, 32, 40, 48, 56
chip_patterns:                  ; AUDF1 AUDC1 AUDF2 AUDC2 AUDF3 AUDC3 AUDF4 AUDC4
    .byte $00, $00, $40, $A3, $00, $00, $00, $00
    .byte $00, $00, $23, $A3, $00, $00, $00, $00
    .byte $2C, $A3, $00, $00, $00, $00, $00, $00
    .byte $10, $C0, $00, $00, $00, $00, $00, $00
    .byte $C0, $AB, $00, $00, $00, $00, $00, $00
    .byte $00, $A1, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $00, $00, $10, $A8
    .byte $A2, $A7, $51, $A7, $FF, $00, $FE, $00

demo_sound_names:
    JSRL name_0
    JSRL name_1
    JSRL name_2
    JSRL name_3
    JSRL name_4
    JSRL name_5
    JSRL name_6
    JSRL name_7
    JSRL name_8
    JSRL name_9
    JSRL name_10
    JSRL name_11

avg_glyph_table

.segment "VECFONT"
    avg_font

; The fixed part of the picture: titles, the horizon with the mountains,
; the labels of the values and the help.
fixed_picture:
    avg_at -108, 160
    SCAL 1, 0
    STAT 0, 15
    avg_text "LUMENFOLD"
    avg_at -90, 128
    SCAL 1, 64
    STAT 0, 12
    avg_text "BATTLEZONE"
    avg_at -290, 95
    STAT 0, 10
    JSRL horizon
    STAT 0, 6
    avg_at 0, 80
    SCAL 2, 0
    avg_text "INPUT"
    avg_at 0, 62
    SCAL 2, 0
    avg_text "CONTROL"
    avg_at 0, 44
    SCAL 2, 0
    avg_text "DSW 1"
    avg_at 0, 26
    SCAL 2, 0
    avg_text "DSW 2"
    avg_at 0, 8
    SCAL 2, 0
    avg_text "RANDOM"
    avg_at 0, -10
    SCAL 2, 0
    avg_text "SECONDS"
    avg_at 0, -28
    SCAL 2, 0
    avg_text "COINS"
    avg_at 0, -46
    SCAL 2, 0
    avg_text "ENGINE"
    avg_at -230, -108
    SCAL 2, 0
    avg_text "INTENSITY"
    avg_at -220, -130
    SCAL 2, 0
    avg_text "SOUND"
    avg_at -220, -152
    SCAL 2, 0
    avg_text "LEFT STICK CHOOSES  FIRE PLAYS"
    avg_at -220, -172
    SCAL 2, 0
    avg_text "RIGHT STICK TILTS AND REVS"
    RTSL

text_idle:      avg_text "IDLE"
                RTSL
text_rev:       avg_text "REV"
                RTSL
text_self_test: avg_text "SELF TEST"
                RTSL
name_0:         avg_text "SHELL LOUD"
                RTSL
name_1:         avg_text "SHELL SOFT"
                RTSL
name_2:         avg_text "BANG LOUD"
                RTSL
name_3:         avg_text "BANG SOFT"
                RTSL
name_4:         avg_text "F2 40 C2 A3"
                RTSL
name_5:         avg_text "F2 23 C2 A3"
                RTSL
name_6:         avg_text "F1 2C C1 A3"
                RTSL
name_7:         avg_text "F1 10 C1 C0 HOLD"
                RTSL
name_8:         avg_text "F1 C0 C1 AB"
                RTSL
name_9:         avg_text "C1 A1 HOLD"
                RTSL
name_10:        avg_text "F4 10 C4 A8"
                RTSL
name_11:        avg_text "A2 A7 51 A7 FF 00 FE"
                RTSL

; The horizon and the mountains, drawn from the left edge of the screen.
.segment "VECFONT"
horizon:
    VCTR 580, 0, 3
    VCTR -580, 6, 0
    VCTR 40, 12, 2
    VCTR 35, -9, 2
    VCTR 45, 17, 2
    VCTR 40, -13, 2
    VCTR 30, -5, 2
    VCTR 45, 14, 2
    VCTR 35, -11, 2
    VCTR 50, 20, 2
    VCTR 40, -16, 2
    VCTR 40, -8, 2
    VCTR 40, 13, 2
    VCTR 40, -11, 2
    VCTR 45, 15, 2
    VCTR 55, -18, 2
    RTSL

.segment "VECTORS"
    .word nmi, reset, irq
