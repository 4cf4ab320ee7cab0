; Lumenfold demo program for the Lunar Lander board.
;
; Shows the title, a turning star with a circling rock and a lander that
; the rotate controls turn, the live state of every input port, of the
; status byte, of the switch bank and of the thrust control (with a bar),
; lights the mission lamp chosen with the select button, blinks the two
; upper lamps (lit steadily while start is held), clicks the coin counter
; on each coin and plays every sound of the board from the game's own
; controls:
;   thrust control  the thrust tone, its volume following the level
;   abort           the explosion (while held)
;   select          the tone, and the next mission lamp
; The program paces itself on the interrupts alone: a frame starts every 6
; interrupts, far longer than the generator needs for its list.

.include "dvg_font.inc"

; --- the board ---------------------------------------------------------
STATUS       = $2000        ; bit 1 clear: self-test switch on
CLOCK_BYTE   = $2001
IN_START     = $2400        ; bit 7 set while pressed
IN_COIN      = $2403        ; bit 7 clear while pressed
IN_SELECT    = $2404        ; bit 7 clear while pressed
IN_ABORT     = $2405
IN_RIGHT     = $2406
IN_LEFT      = $2407
SWITCHES     = $2800        ; $2800-$2803, two switch bits each
THRUST       = $2C00        ; 10..255
VG_START     = $3000
LAMPS        = $3200        ; bits 3..0 mission lamps (top to bottom), 4 upper lamps (0 = lit), 5 coin counter
SOUND        = $3C00        ; bits 2-0 noise level, 3 explosion noise, 4-5 tones

FRAME_NMIS   = 6

C_START  = $01
C_COIN   = $02
C_SELECT = $04
C_ABORT  = $08
C_LEFT   = $10
C_RIGHT  = $20

.zeropage
thrust_value: .res 1
mission:      .res 1        ; 0..3, top to bottom
lamp_value:   .res 1
sound_value:  .res 1

; --- vector ROM: the font and the fixed titles -------------------------
.segment "VECROM"
    dvg_font
static_list:
    dvg_centred_text 830, 2, "LUMENFOLD"
    dvg_centred_text 780, 1, "LUNAR LANDER"
    dvg_text_at 40, 720, 1, "2000"
    dvg_text_at 40, 670, 1, "2400"
    dvg_text_at 40, 610, 1, "2800"
    dvg_text_at 40, 560, 1, "2C00=     3C00=     3200="
    dvg_text_at 40, 480, 1, "SOUND"
    dvg_text_at 780, 720, 1, "FRAME"
    dvg_text_at 160, 652, 0, "STRT        COINSEL ABRTRGT LFT"
    dvg_rtsl
selftest_list:
    dvg_centred_text 250, 2, "SELF TEST"
    dvg_rtsl

.code
.include "dvg_runtime.inc"
.include "demo_main.inc"
.include "demo_ports.inc"
.include "demo_shapes.inc"

machine_init:
    lda #0
    sta SOUND
    sta mission
    show_sound s_quiet
    rts

machine_selftest:
    lda STATUS
    eor #$02
    and #$02
    cmp #$02                ; carry set when the bit is clear: self-test on
    rts

; The list is drawn long before the next start is due.
machine_vg_halted:
    sec
    rts

machine_update:
    lda #0
    sta controls
    control_active_high IN_START, C_START
    control_active_low IN_COIN, C_COIN
    control_active_low IN_SELECT, C_SELECT
    control_active_high IN_ABORT, C_ABORT
    control_active_high IN_LEFT, C_LEFT
    control_active_high IN_RIGHT, C_RIGHT
    jsr update_controls
    lda THRUST              ; one read per frame: every read moves the level
    sta thrust_value
    jsr turn_lander
    jsr sound
    jmp lamps

turn_lander:
    lda controls
    and #C_LEFT
    beq :+
    inc ship_angle
:   lda controls
    and #C_RIGHT
    beq :+
    dec ship_angle
:   lda ship_angle
    and #63
    sta ship_angle
    lda thrust_value
    cmp #64
    lda #0
    bcc :+
    lda #1
:   sta ship_thrust
    rts

; Explosion while abort is held; the warning tone on select; otherwise the
; thrust noise at level thrust / 32.
sound:
    lda controls
    and #C_ABORT
    beq @tone
    lda pressed
    and #C_ABORT
    beq :+
    show_sound s_explosion
:   lda #$0F             ; the explosion's noise at full level
    bne @write
@tone:
    lda pressed
    and #C_SELECT
    beq @thrust
    show_sound s_tone
    lda #$10             ; the 3 kHz warning tone
    bne @write
@thrust:
    lda thrust_value
    lsr a
    lsr a
    lsr a
    lsr a
    lsr a
    beq @write
    pha
    show_sound s_thrust
    pla
@write:
    sta sound_value
    sta SOUND
    rts

; The chosen mission lamp is lit; the upper lamps blink, or stay lit while
; start is held; a coin pulses the counter for one frame.
lamps:
    lda pressed
    and #C_SELECT
    beq :+
    lda mission
    clc
    adc #1
    and #3
    sta mission
:   ldx mission
    lda mission_bits,x
    sta lamp_value
    lda controls
    and #C_START
    bne @upper_lit
    lda frame_count
    and #$20
    beq @upper_lit
    lda lamp_value
    ora #$10
    sta lamp_value
@upper_lit:
    lda pressed
    and #C_COIN
    beq :+
    lda lamp_value
    ora #$20
    sta lamp_value
    show_sound s_coin
:   lda lamp_value
    sta LAMPS
    rts

mission_bits: .byte $08, $04, $02, $01

machine_draw:
    vg_call static_list
    jsr draw_shapes

    vg_at VALUE_X, 720, 1
    lda STATUS
    jsr vg_bits8s
    lda #' '
    jsr vg_char
    lda STATUS
    jsr vg_hex

    port_row 670, IN_START
    switch_row 610, SWITCHES
    hex_at 160, 560, thrust_value
    hex_at 400, 560, sound_value
    hex_at 640, 560, lamp_value

    ; the thrust bar: two units per step of the level
    vg_at 40, 530, 0
    lda thrust_value
    asl a
    sta vx
    lda #0
    rol a
    sta vx+1
    lda #0
    sta vy
    sta vy+1
    lda #12
    jsr vg_vctr

    sound_row 184, 480
    frame_row

    jsr machine_selftest
    bcc :+
    vg_call selftest_list
:   rts

.rodata
font_jsrl_tables
s_quiet:       .byte "-", 0
s_thrust:      .byte "THRUST", 0
s_explosion:   .byte "EXPLOSION", 0
s_tone:        .byte "TONE", 0
s_coin:        .byte "COIN", 0

.segment "VECTORS"
    .word nmi, reset, irq
