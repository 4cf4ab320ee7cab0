; Lumenfold demo for the Red Baron board.
;
; Built like the game program: the main loop waits for four interrupts
; (250 a second), then for the vector generator to halt, builds a new
; display list in vector RAM at $2000 and starts the generator. It shows
; the title, a cube turned by the mathbox and steered by the flight stick,
; the live input port, buttons, both stick values, switch banks and random
; register, and an intensity ramp. The engine drones all the time, its
; pitch following the stick.
;
; Controls: start chooses a sound, fire plays it, the stick turns the cube
; (left/right: speed, up/down: tilt and engine pitch), a coin clicks the
; coin counter.

IN0             = $0800         ; 0 coin, 4 self-test (0 = on), 6 halted, 7 clock
SWITCHES_1      = $0A00
SWITCHES_2      = $0C00
COIN_COUNTER    = $1000
VG_START        = $1200
WATCHDOG        = $1600
MB_STATUS       = $1800
BUTTONS         = $1802         ; 7 fire, 6 start
MB_RESULT_LO    = $1804
MB_RESULT_HI    = $1806
OUT_LATCH       = $1808         ; 0 stick select, 1/2/4-7 sounds, 3 sounds off
SOUND_CHIP      = $1810         ; AUDF1, AUDC1 ... AUDF4, AUDC4 at +0..+7
ENGINE_PITCH    = SOUND_CHIP + 6
ENGINE_CONTROL  = SOUND_CHIP + 7
STICK           = $1818
RANDOM          = $181A
MB_COMMAND      = $1860

VECTOR_RAM      = $2000

SELECT_ACROSS   = $01           ; the stick port shows left/right
BUTTON_START    = $40
BUTTON_FIRE     = $80
ENGINE_ON       = $A1

DEMO_CLOCK_PORT = IN0
DEMO_SELF_TEST_BIT = $10
DEMO_FRAME_INTERRUPTS = 4

KIND_LATCH      = 0             ; output latch bits, written twice
KIND_CHIP       = 1             ; a sound-chip pattern

SHAPE_VERTICES  = 8             ; a cube
SHAPE_EDGES     = 12
DEMO_SOUNDS     = 5
VALUE_X         = 96              ; the values' column, after the labels

.include "avg_font.inc"
.include "avg_lib.inc"
.include "avg_shape.inc"
.include "avg_demo.inc"

.segment "ZEROPAGE"
buttons:        .res 1
buttons_old:    .res 1
pressed:        .res 1
stick_x:        .res 1
stick_y:        .res 1
coin_old:       .res 1
coins:          .res 1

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
    sta OUT_LATCH               ; sounds on
    lda #<-140
    sta shape_cx
    lda #>-140
    sta shape_cx+1
    lda #<-10
    sta shape_cy
    lda #>-10
    sta shape_cy+1

.include "avg_main.inc"

; The stick port shows one axis at a time, chosen by bit 0 of the output latch.
read_controls:
    lda #SELECT_ACROSS
    sta OUT_LATCH
    lda STICK
    sta stick_x
    lda #0
    sta OUT_LATCH
    lda STICK
    sta stick_y

    lda BUTTONS
    sta buttons
    eor buttons_old
    and buttons
    sta pressed
    lda buttons
    sta buttons_old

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

; Turning speed from the stick's left/right value (centre $40), tilt from
; its up/down value.
move_shape:
    lda stick_x
    sec
    sbc #$40
    cmp #$80
    ror a
    cmp #$80
    ror a
    cmp #$80
    ror a
    clc
    adc #1
    adc shape_yaw
    sta shape_yaw
    lda stick_y
    sec
    sbc #$40 - 20               ; a slight tilt at rest
    sta shape_pitch
    rts

run_sounds:
    lda stick_y                 ; the engine: its frequency follows AUDF4
    sta ENGINE_PITCH
    lda #ENGINE_ON
    sta ENGINE_CONTROL
    lda pressed
    and #BUTTON_START
    beq :+
    jsr demo_next_sound
:   lda pressed
    and #BUTTON_FIRE
    beq @done
    ldx demo_sound
    lda sound_kind,x
    bne @chip
    ; The latch sounds change state on every write with their bit set:
    ; the first write plays, the second makes them ready again.
    lda sound_latch_bits,x
    sta OUT_LATCH
    sta OUT_LATCH
    lda #0
    sta OUT_LATCH
@done:
    rts
@chip:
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
    lda #0                      ; a write of 0 tests nothing: clear the
    ldy #5                      ; pattern for the next trigger (AUDF4 and
:   sta SOUND_CHIP,y            ; AUDC4 belong to the engine)
    dey
    bpl :-
    rts

; --- The display list ------------------------------------------------------

build_list:
    lda #<VECTOR_RAM
    sta avg_ptr
    lda #>VECTOR_RAM
    sta avg_ptr+1
    EMIT_JSRL fixed_picture

    DEMO_VALUE_AT VALUE_X, 92
    lda IN0
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 74
    lda BUTTONS
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 56
    lda stick_x
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 38
    lda stick_y
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 20
    lda SWITCHES_1
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, 2
    lda SWITCHES_2
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, -16
    lda RANDOM
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, -34
    ldx #demo_seconds
    jsr avg_word_hex
    DEMO_VALUE_AT VALUE_X, -52
    lda coins
    jsr avg_hex
    DEMO_VALUE_AT VALUE_X, -70
    lda stick_y
    jsr avg_hex
    jsr demo_self_test
    bne @no_self_test
    DEMO_VALUE_AT 0, -88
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

shape_vx:   .word S16(220), S16(220), S16(-220), S16(-220), S16(220), S16(220), S16(-220), S16(-220)
shape_vy:   .word S16(220), S16(-220), S16(-220), S16(220), S16(220), S16(-220), S16(-220), S16(220)
shape_vz:   .word S16(220), S16(220), S16(220), S16(220), S16(-220), S16(-220), S16(-220), S16(-220)
shape_edges:
    .byte 0, 1,  1, 2,  2, 3,  3, 0
    .byte 4, 5,  5, 6,  6, 7,  7, 4
    .byte 0, 4,  1, 5,  2, 6,  3, 7

sound_kind:
    .byte KIND_LATCH, KIND_LATCH, KIND_LATCH, KIND_CHIP, KIND_CHIP
sound_latch_bits:
    .byte $04, $02, $10, 0, 0
sound_pattern:                  ; offsets into chip_patterns
    .byte 0, 0, 0, 0, 8
chip_patterns:                  ; AUDF1 AUDC1 AUDF2 AUDC2 AUDF3 AUDC3 AUDF4 AUDC4
    .byte $00, $A4, $00, $00, $00, $00, $00, $00
    .byte $00, $00, $00, $00, $54, $A4, $F7, $A1

demo_sound_names:
    JSRL name_0
    JSRL name_1
    JSRL name_2
    JSRL name_3
    JSRL name_4

avg_glyph_table

.segment "VECFONT"
    avg_font

; The fixed part of the picture: titles, the labels of the values and the help.
fixed_picture:
    avg_at -108, 160
    SCAL 1, 0
    STAT 0, 15
    avg_text "LUMENFOLD"
    avg_at -81, 128
    SCAL 1, 64
    STAT 0, 11
    avg_text "RED BARON"
    STAT 0, 6
    avg_at 0, 92
    SCAL 2, 0
    avg_text "INPUT"
    avg_at 0, 74
    SCAL 2, 0
    avg_text "BUTTONS"
    avg_at 0, 56
    SCAL 2, 0
    avg_text "STICK X"
    avg_at 0, 38
    SCAL 2, 0
    avg_text "STICK Y"
    avg_at 0, 20
    SCAL 2, 0
    avg_text "DSW 1"
    avg_at 0, 2
    SCAL 2, 0
    avg_text "DSW 2"
    avg_at 0, -16
    SCAL 2, 0
    avg_text "RANDOM"
    avg_at 0, -34
    SCAL 2, 0
    avg_text "SECONDS"
    avg_at 0, -52
    SCAL 2, 0
    avg_text "COINS"
    avg_at 0, -70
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
    avg_text "START CHOOSES  FIRE PLAYS"
    RTSL

text_self_test: avg_text "SELF TEST"
                RTSL
name_0:         avg_text "LATCH BIT 2"
                RTSL
name_1:         avg_text "LATCH BIT 1"
                RTSL
name_2:         avg_text "LATCH BIT 4"
                RTSL
name_3:         avg_text "C1 A4"
                RTSL
name_4:         avg_text "F3 54 C3 A4 F4 F7 C4 A1"
                RTSL

.segment "VECTORS"
    .word nmi, reset, irq
