; The port probe of the analog-vector-generator driver tests.
;
; Loaded into RAM at $0500 of any of the three machines and run with
; interrupts masked. It waits for a command in its mailbox in page zero,
; performs one port access through the processor's indirect addressing
; (so every access goes through the machine's handler tables), then clears
; the command and counts it as done.
;   1 read     RESULT = (ADDRESS)
;   2 write    (ADDRESS) = VALUE
;   3 reads    VALUE reads of (ADDRESS) back to back; RESULT = the first,
;              RESULT+1 = the last
;   4 idle     VALUE times 256 cycles of nothing (time for the generator)

COMMAND  = $F0
ADDRESS  = $F1
VALUE    = $F3
RESULT   = $F4
DONE     = $F6
COUNT    = $F7

.segment "CODE"
probe:
    sei
    cld
@wait:
    lda COMMAND
    beq @wait
    ldy #0
    cmp #1
    beq @read
    cmp #2
    beq @write
    cmp #3
    beq @reads
    cmp #4
    beq @idle
    jmp @done
@read:
    lda (ADDRESS),y
    sta RESULT
    jmp @done
@write:
    lda VALUE
    sta (ADDRESS),y
    jmp @done
@reads:
    lda VALUE
    sta COUNT
    lda (ADDRESS),y
    sta RESULT
    sta RESULT+1
    dec COUNT
    beq @done
@again:
    lda (ADDRESS),y
    sta RESULT+1
    dec COUNT
    bne @again
    jmp @done
@idle:
    ldx VALUE
@outer:
    ldy #51                     ; 51 x 5 cycles
@inner:
    dey
    bne @inner
    dex
    bne @outer
@done:
    lda #0
    sta COMMAND
    inc DONE
    jmp @wait
