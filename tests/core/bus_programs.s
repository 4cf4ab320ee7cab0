; Routines that reach memory-mapped devices through the handler tables.
; Each starts at the head of its segment (see bus_programs.cfg) and ends on
; the byte $02, an undefined opcode that makes Execute return its address.

LATCH      = $3000      ; read and write handlers for $3000-$3007
VECTOR     = $1800      ; read handlers give a JMP target at $1800/$1801
PORT_ONE   = $2C08      ; single-address read handler, listed first
PORT_RANGE = $2C00      ; read handler for $2C00-$2C0F, listed second
ZP_ALIAS   = $0012      ; a read handler on this page-zero address
ABS_PORT   = $1012      ; and one on an ordinary address

.macro stop
        .byte $02
.endmacro

.segment "RMW"
        ldx #0
        inc LATCH               ; one read, then one write of the new value
        asl LATCH+1
        lsr LATCH+2
        rol LATCH+3
        ror LATCH+4
        dec LATCH+5
        lda #$05
        tsb LATCH+6
        trb LATCH+7
        inc LATCH,x             ; abs,X reaches the same handler
        stop

.segment "JMPIND"
        jmp (VECTOR)            ; both target bytes come from the handlers
        stop                    ; not reached

.segment "JMPTARGET"
        lda #$5A
        stop

.segment "ZPABS"
        lda ZP_ALIAS            ; zero page: straight to the image
        sta $40
        lda a:ZP_ALIAS          ; absolute, even in page zero: the tables
        sta $41
        lda ABS_PORT            ; absolute: the tables
        sta $42
        ldx #$12
        lda $00,x               ; zp,X: the image
        sta $43
        stop

.segment "FIRSTMATCH"
        lda PORT_ONE            ; the first matching entry wins
        sta $50
        lda PORT_ONE+1          ; the range entry
        sta $51
        stop

.segment "FLAGS"
        sec
        sed
        lda #$80                ; N set, Z clear
        sta LATCH               ; a write handler runs in between
        php
        pla
        sta $60
        stx $63                 ; X as the handler left it in the context
        cld
        stop

.segment "ROMWRITE"
        lda #$77
        sta $D000               ; no handler: the image byte changes
        lda #0
        lda $D000
        sta $61
        stop

.segment "INDIRECT"
        lda #<LATCH             ; (zp),Y and (zp,X) through the tables
        sta $80
        lda #>LATCH
        sta $81
        ldy #2
        lda #$33
        sta ($80),y             ; write handler at LATCH+2
        ldx #0
        lda ($80,x)             ; read handler at LATCH
        sta $62
        stop
