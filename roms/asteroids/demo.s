; Lumenfold demo program for the Asteroids board.
;
; Shows the title, a turning star with a circling rock and a ship that the
; rotate controls turn, the live state of every input port and of the
; switch bank, blinks the two start lamps, swaps the players' RAM pages
; every 128 frames, clicks the coin counters on each coin and plays every
; sound of the board from the game's own controls:
;   fire        player fire          thrust     thrust (looping)
;   hyperspace  the three explosions in turn
;   rotate left thump (tones 0 and 4 in turn, while held)
;   rotate right saucer fire         coin       extra life + a coin counter
;   start 1     saucer, select $60 (on/off)    start 2  saucer, select $A0 (on/off)
; A frame starts every 4 interrupts, once the generator has halted.

.include "dvg_font.inc"

; --- the board ---------------------------------------------------------
VG_STATUS    = $2000        ; read: updates the halt flag at $2002
CLOCK_BYTE   = $2001
VG_HALTED    = $2002        ; bit 7 set: the generator has halted
IN_HYPER     = $2003
IN_FIRE      = $2004
IN_SELFTEST  = $2007
IN_COIN      = $2400
IN_START1    = $2403
IN_START2    = $2404
IN_THRUST    = $2405
IN_RIGHT     = $2406
IN_LEFT      = $2407
SWITCHES     = $2800        ; $2800-$2803, two switch bits each
VG_START     = $3000
OUT_LATCH    = $3200        ; bit 0/1 start lamps (0 = lit), 2 RAM page, 3-5 coin counters
SND_EXPLODE  = $3600
SND_THUMP    = $3A00
SND_SAUCER   = $3C00
SND_SAUCER_FIRE = $3C01
SND_SAUCER_SELECT = $3C02
SND_THRUST   = $3C03
SND_FIRE     = $3C04
SND_LIFE     = $3C05
PAGE_A       = $0200
PAGE_B       = $0300

FRAME_NMIS   = 4

C_FIRE   = $01
C_THRUST = $02
C_HYPER  = $04
C_LEFT   = $08
C_RIGHT  = $10
C_START1 = $20
C_START2 = $40
C_COIN   = $80

.zeropage
explosion_index: .res 1
thump_tone:      .res 1
saucer_select:   .res 1     ; 0: no saucer sound, else its select value
coin_counter:    .res 1     ; next coin counter bit
coin_pulse:      .res 1     ; counter bit for this frame's latch write
latch_value:     .res 1

; --- vector ROM: the font and the fixed titles -------------------------
.segment "VECROM"
    dvg_font
static_list:
    dvg_centred_text 830, 2, "LUMENFOLD"
    dvg_centred_text 780, 1, "ASTEROIDS"
    dvg_text_at 40, 720, 1, "2000"
    dvg_text_at 40, 660, 1, "2400"
    dvg_text_at 40, 600, 1, "2800"
    dvg_text_at 40, 550, 1, "0200=     0300=     3200="
    dvg_text_at 40, 500, 1, "SOUND"
    dvg_text_at 780, 720, 1, "FRAME"
    dvg_text_at 160, 702, 0, "VG  CLK HALTHYP FIRE            TEST"
    dvg_text_at 160, 642, 0, "COIN        1P  2P  THR RGT LFT"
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
    sta OUT_LATCH
    sta SND_SAUCER
    sta SND_THRUST
    sta SND_FIRE
    lda #1                  ; mark the two players' pages
    sta PAGE_A
    lda #2
    sta PAGE_B
    lda #$08
    sta coin_counter
    lda #<s_quiet
    sta sound_name
    lda #>s_quiet
    sta sound_name+1
    rts

machine_selftest:
    lda IN_SELFTEST
    asl a
    rts

machine_vg_halted:
    lda VG_STATUS
    lda VG_HALTED
    asl a
    rts

machine_update:
    lda #0
    sta controls
    control_active_high IN_FIRE, C_FIRE
    control_active_high IN_THRUST, C_THRUST
    control_active_high IN_HYPER, C_HYPER
    control_active_high IN_LEFT, C_LEFT
    control_active_high IN_RIGHT, C_RIGHT
    control_active_high IN_START1, C_START1
    control_active_high IN_START2, C_START2
    control_active_high IN_COIN, C_COIN
    jsr update_controls
    jsr turn_ship
    jsr fire_and_thrust
    jsr hyperspace_explosion
    jsr thump
    jsr saucer_fire
    jsr saucers
    jsr coin
    jmp output_latch

turn_ship:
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
    rts

fire_and_thrust:
    ldx #0
    lda controls
    and #C_FIRE
    beq :+
    ldx #$80
:   stx SND_FIRE
    lda pressed
    and #C_FIRE
    beq :+
    show_sound s_fire
:   ldx #0
    lda controls
    and #C_THRUST
    beq :+
    ldx #$80
:   stx SND_THRUST
    stx ship_thrust
    lda pressed
    and #C_THRUST
    beq :+
    show_sound s_thrust
:   rts

explosions: .byte $BD, $FD, $3D

hyperspace_explosion:
    lda pressed
    and #C_HYPER
    beq @done
    ldx explosion_index
    lda explosions,x
    sta SND_EXPLODE
    inx
    cpx #3
    bne :+
    ldx #0
:   stx explosion_index
    show_sound s_explosion
@done:
    rts

; While rotate left is held: a beat every 16 frames, tones 0 and 4 in turn.
thump:
    lda controls
    and #C_LEFT
    beq @off
    lda frame_count
    and #15
    bne @check_end
    lda thump_tone
    eor #4
    sta thump_tone
    ora #$10
    sta SND_THUMP
    show_sound s_thump
    rts
@check_end:
    cmp #4
    bne @done
@off:
    lda thump_tone
    sta SND_THUMP
@done:
    rts

saucer_fire:
    ldx #0
    lda pressed
    and #C_RIGHT
    beq :+
    ldx #$80
    show_sound s_saucer_fire
:   stx SND_SAUCER_FIRE
    rts

; Start 1 and start 2 switch the two saucer sounds on and off.
saucers:
    lda pressed
    and #C_START1
    beq :+
    lda #$60
    jsr toggle_saucer
:   lda pressed
    and #C_START2
    beq :+
    lda #$A0
    jsr toggle_saucer
:   rts

toggle_saucer:
    pha
    lda saucer_select       ; stop the one running (chosen by the current select)
    beq @start
    lda #0
    sta SND_SAUCER
    pla
    cmp saucer_select
    beq @stopped
    pha
@start:
    pla
    sta saucer_select
    sta SND_SAUCER_SELECT
    lda #$80
    sta SND_SAUCER
    show_sound s_saucer
    rts
@stopped:
    lda #0
    sta saucer_select
    show_sound s_quiet
    rts

coin:
    lda #0
    sta coin_pulse
    sta SND_LIFE
    lda pressed
    and #C_COIN
    beq @done
    lda #$80
    sta SND_LIFE
    lda coin_counter
    sta coin_pulse
    asl a
    cmp #$40
    bne :+
    lda #$08
:   sta coin_counter
    show_sound s_life
@done:
    rts

; Start lamps blink in turn; the RAM page flips every 128 frames.
output_latch:
    lda frame_count
    and #$20
    beq :+
    lda #$02                ; start 2 lamp lit, start 1 dark
    bne :++
:   lda #$01                ; start 1 lamp lit, start 2 dark
:   sta latch_value
    lda frame_count
    bpl :+
    lda latch_value
    ora #$04
    sta latch_value
:   lda latch_value
    ora coin_pulse
    sta latch_value
    sta OUT_LATCH
    rts

machine_draw:
    vg_call static_list
    jsr draw_shapes

    port_row 720, VG_STATUS
    port_row 660, IN_COIN
    switch_row 600, SWITCHES
    hex_at 160, 550, PAGE_A
    hex_at 400, 550, PAGE_B
    hex_at 640, 550, latch_value
    sound_row 184, 500
    frame_row

    lda IN_SELFTEST
    bpl :+
    vg_call selftest_list
:   rts

.rodata
font_jsrl_tables
s_quiet:       .byte "-", 0
s_fire:        .byte "FIRE", 0
s_thrust:      .byte "THRUST", 0
s_explosion:   .byte "EXPLOSION", 0
s_thump:       .byte "THUMP", 0
s_saucer_fire: .byte "SAUCER FIRE", 0
s_saucer:      .byte "SAUCER", 0
s_life:        .byte "EXTRA LIFE", 0

.segment "VECTORS"
    .word nmi, reset, irq
