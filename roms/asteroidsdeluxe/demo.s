; Lumenfold demo program for the Asteroids Deluxe board.
;
; Shows the title, a turning star with a circling rock and a ship that the
; rotate controls turn, the live state of every input port, of both switch
; banks and of the sound chip's random-number register, blinks the two
; start lamps, swaps the players' RAM pages every 128 frames, clicks the
; coin counters on each coin and plays every sound of the board from the
; game's own controls, most of them through the sound chip's registers:
;   fire          a shot (channel 1)
;   shields       the shield tone (channel 1, looping while held)
;   thrust        thrust (looping)
;   rotate right  the three explosions in turn
;   rotate left   six effects of channels 2 and 4 in turn
;   start 1/2     the two tones of channel 3 (on/off)
;   coin          a coin counter and the two four-channel sounds in turn
; A frame starts every 4 interrupts, once the generator has halted.

.include "dvg_font.inc"

; --- the board ---------------------------------------------------------
VG_STATUS    = $2000        ; read: updates the halt flag at $2002
CLOCK_BYTE   = $2001
VG_HALTED    = $2002        ; bit 7 set: the generator has halted
IN_SHIELDS   = $2003
IN_FIRE      = $2004
IN_SELFTEST  = $2007
IN_COIN      = $2400
IN_START1    = $2403
IN_START2    = $2404
IN_THRUST    = $2405
IN_RIGHT     = $2406
IN_LEFT      = $2407
SWITCHES     = $2800        ; bank 1, $2800-$2803, two switch bits each
POKEY        = $2C00        ; AUDF1, AUDC1 ... AUDF4, AUDC4 at $2C00-$2C07
SWITCHES2    = $2C08        ; bank 2, read whole
RANDOM       = $2C0A
SKCTL        = $2C0F        ; bit 0 set: the random register runs
VG_START     = $3000
SND_EXPLODE  = $3600
LAMP_START1  = $3C00        ; bit 7 clear: lit
LAMP_START2  = $3C01
SND_THRUST   = $3C03
RAM_PAGE     = $3C04        ; bit 7: player pages exchanged
COIN_COUNTER = $3C05        ; $3C05-$3C07, bit 7
PAGE_A       = $0200
PAGE_B       = $0300

AUDF1 = POKEY + 0
AUDC1 = POKEY + 1
AUDF2 = POKEY + 2
AUDC2 = POKEY + 3
AUDF3 = POKEY + 4
AUDC3 = POKEY + 5
AUDF4 = POKEY + 6
AUDC4 = POKEY + 7

FRAME_NMIS   = 4

C_FIRE    = $01
C_THRUST  = $02
C_SHIELDS = $04
C_LEFT    = $08
C_RIGHT   = $10
C_START1  = $20
C_START2  = $40
C_COIN    = $80

.zeropage
explosion_index: .res 1
effect_index:    .res 1
coin_index:      .res 1
channel3_tone:   .res 1     ; 0: silent, else the AUDF3 value of the running tone
counter_index:   .res 1     ; next coin counter, 0..2
counter_on:      .res 1     ; counter address low byte pulsed this frame, 0 = none
page_value:      .res 1
clear_pending:   .res 1     ; one-shot registers of channels 2-4 to clear next frame
controls_prev_shields: .res 1

; --- vector ROM: the font and the fixed titles -------------------------
.segment "VECROM"
    dvg_font
static_list:
    dvg_centred_text 830, 2, "LUMENFOLD"
    dvg_centred_text 780, 1, "ASTEROIDS DELUXE"
    dvg_text_at 40, 720, 1, "2000"
    dvg_text_at 40, 660, 1, "2400"
    dvg_text_at 40, 600, 1, "2800"
    dvg_text_at 40, 560, 1, "2C08      RND"
    dvg_text_at 40, 520, 1, "0200=     0300=     3C04="
    dvg_text_at 40, 480, 1, "SOUND"
    dvg_text_at 780, 720, 1, "FRAME"
    dvg_text_at 160, 702, 0, "VG  CLK HALTSHLDFIRE            TEST"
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
    lda #$07                ; sound chip running, random register on
    sta SKCTL
    jsr silence_pokey
    lda #0
    sta SND_THRUST
    sta RAM_PAGE
    lda #1
    sta PAGE_A
    lda #2
    sta PAGE_B
    show_sound s_quiet
    rts

silence_pokey:
    ldx #7
    lda #0
:   sta POKEY,x
    dex
    bpl :-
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
    control_active_high IN_SHIELDS, C_SHIELDS
    control_active_high IN_LEFT, C_LEFT
    control_active_high IN_RIGHT, C_RIGHT
    control_active_high IN_START1, C_START1
    control_active_high IN_START2, C_START2
    control_active_high IN_COIN, C_COIN
    jsr update_controls
    jsr turn_ship
    jsr clear_one_shots
    jsr channel1
    jsr thrust
    jsr explosions
    jsr effects
    jsr channel3_tones
    jsr coin
    jsr lamps
    jmp ram_page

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

; The registers of last frame's one-shot sounds go back to zero (zero
; writes leave the patterns alone), so later writes cannot replay them.
clear_one_shots:
    lda clear_pending
    beq @done
    lda #0
    sta clear_pending
    sta AUDC2
    sta AUDF2
    sta AUDC4
    sta AUDF4
    lda channel3_tone       ; channel 3 keeps a running tone
    bne @done
    lda #0
    sta AUDC3
    sta AUDF3
@done:
    rts

; Channel 1: a shot on fire, the shield tone while shields are held, the
; tone stopped (a non-matching control value) when they are let go.
channel1:
    lda pressed
    and #C_FIRE
    beq @shields
    ldx #$04
    ldy #$A4
    show_sound s_fire
    jmp @write
@shields:
    lda controls
    and #C_SHIELDS
    beq @released
    ldx #$F0
    ldy #$A2
    lda pressed
    and #C_SHIELDS
    beq @write
    show_sound s_shields
    jmp @write
@released:
    ldx #0
    ldy #0
    lda controls_prev_shields
    beq @write
    ldy #$A0
@write:
    stx AUDF1
    sty AUDC1
    lda controls
    and #C_SHIELDS
    sta controls_prev_shields
    sta ship_shield
    rts

thrust:
    ldx #0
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

explosion_values: .byte $BD, $FD, $3D

explosions:
    lda pressed
    and #C_RIGHT
    beq @done
    ldx explosion_index
    lda explosion_values,x
    sta SND_EXPLODE
    inx
    cpx #3
    bne :+
    ldx #0
:   stx explosion_index
    show_sound s_explosion
@done:
    rts

; Six one-shot effects: frequency register, control register, value pair.
effect_regs_f: .byte <AUDF4, <AUDF4, <AUDF4, <AUDF2, <AUDF2, <AUDF4
effect_regs_c: .byte <AUDC4, <AUDC4, <AUDC4, <AUDC2, <AUDC2, <AUDC4
effect_f:      .byte $E0, $D0, $49, $50, $0C, $06
effect_c:      .byte $A8, $A8, $A4, $A8, $A4, $A8

effects:
    lda pressed
    and #C_LEFT
    beq @done
    ldx effect_index
    lda effect_regs_f,x
    sta ptr
    lda #>POKEY
    sta ptr+1
    ldy #0
    lda effect_f,x
    sta (ptr),y
    lda effect_regs_c,x
    sta ptr
    lda effect_c,x
    sta (ptr),y
    inx
    cpx #6
    bne :+
    ldx #0
:   stx effect_index
    lda #1
    sta clear_pending
    show_sound s_effect
@done:
    rts

; Start 1 and start 2 switch the two tones of channel 3 on and off; a
; running tone is stopped by a control value other than $A2.
channel3_tones:
    lda pressed
    and #C_START1
    beq :+
    lda #$10
    jsr toggle_tone
:   lda pressed
    and #C_START2
    beq :+
    lda #$04
    jsr toggle_tone
:   rts

toggle_tone:
    pha
    lda channel3_tone
    beq @start
    lda #$A0                ; stop the running tone
    sta AUDC3
    pla
    cmp channel3_tone
    beq @off
    pha
@start:
    pla
    sta channel3_tone
    sta AUDF3
    lda #$A2
    sta AUDC3
    show_sound s_tone
    rts
@off:
    lda #0
    sta channel3_tone
    sta AUDC3
    sta AUDF3
    show_sound s_quiet
    rts

; A coin clicks the next counter and plays the two four-channel sounds in
; turn (either ends a running channel 3 tone).
coin:
    lda counter_on
    beq @press
    sta ptr
    lda #>COIN_COUNTER
    sta ptr+1
    ldy #0
    tya
    sta (ptr),y
    sty counter_on
@press:
    lda pressed
    and #C_COIN
    beq @done
    ldx counter_index
    lda #<COIN_COUNTER
    clc
    adc counter_index
    sta counter_on
    sta ptr
    lda #>COIN_COUNTER
    sta ptr+1
    ldy #0
    lda #$80
    sta (ptr),y
    inx
    cpx #3
    bne :+
    ldx #0
:   stx counter_index
    lda #0
    sta channel3_tone
    lda coin_index
    eor #1
    sta coin_index
    beq @four_tone
    lda #$0A                ; channels 3 and 4 together
    sta AUDF3
    lda #$A0
    sta AUDC3
    lda #$0A
    sta AUDF4
    lda #$A0
    sta AUDC4
    jmp @played
@four_tone:
    lda #0
    sta AUDC3
    sta AUDF3
    sta AUDC2
    sta AUDF2
    lda #$21
    sta AUDF1
    sta AUDC1
    sta AUDF4
    lda #$A5
    sta AUDC4
@played:
    lda #1
    sta clear_pending
    show_sound s_coin
@done:
    rts

lamps:
    lda frame_count
    and #$20
    beq :+
    lda #$80
:   sta LAMP_START1         ; $00 lit, $80 dark
    eor #$80
    sta LAMP_START2
    rts

ram_page:
    lda frame_count
    and #$80
    sta page_value
    sta RAM_PAGE
    rts

machine_draw:
    vg_call static_list
    jsr draw_shapes

    port_row 720, VG_STATUS
    port_row 660, IN_COIN
    switch_row 600, SWITCHES
    hex_at VALUE_X, 560, SWITCHES2
    hex_at 376, 560, RANDOM
    hex_at 160, 520, PAGE_A
    hex_at 400, 520, PAGE_B
    hex_at 640, 520, page_value
    sound_row 184, 480
    frame_row

    lda IN_SELFTEST
    bpl :+
    vg_call selftest_list
:   rts

.rodata
font_jsrl_tables
s_quiet:       .byte "-", 0
s_fire:        .byte "FIRE", 0
s_shields:     .byte "SHIELDS", 0
s_thrust:      .byte "THRUST", 0
s_explosion:   .byte "EXPLOSION", 0
s_effect:      .byte "EFFECT", 0
s_tone:        .byte "TONE", 0
s_coin:        .byte "COIN", 0

.segment "VECTORS"
    .word nmi, reset, irq
