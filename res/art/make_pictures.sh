#!/usr/bin/env bash
# Draws every picture of the skin package (res/skin/*.png, bg*.jpg) from ImageMagick primitives and
# free fonts, so the artwork can be remade and changed here instead of in an image editor.
#
# Usage: res/art/make_pictures.sh [OUTPUT_DIR]     (default: res/skin next to this folder)
# Needs: imagemagick, fonts-dejavu-core, fonts-wqy-microhei.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../skin}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FONT_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
FONT_UI=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
for f in "$FONT" "$FONT_BOLD" "$FONT_UI"; do
  [ -r "$f" ] || { echo "make_pictures: missing font $f" >&2; exit 1; }
done

# The skin's colours.
ACCENT='#2C8FFF'        # link blue, footer, title strips
ACCENT_DARK='#1A75E8'   # hot and pressed fills
ACCENT_DEEP='#135CC4'   # pressed glyphs
TRACK='#60ABFF'         # progress track (drawn by the layout)
INK='#1D2B3E'           # headlines
INK_SOFT='#4A5A70'      # body text on the slides
GLYPH='#8691A1'         # window glyphs on white
RULE='#DCE3EC'          # hairlines and outlines
AMBER='#FF9F1C'         # warning signs

# Every picture is written without time stamps, so remaking unchanged art changes no byte.
png() { # png NAME convert-arguments...
  local name=$1
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time -depth 8 "PNG32:$out/$name"
}
jpg() { # jpg NAME convert-arguments...
  local name=$1
  shift
  convert "$@" -strip -sampling-factor 4:2:0 -quality 90 -interlace none "JPEG:$out/$name"
}

# Small pictures are drawn four times larger and scaled down by averaging, which anti-aliases
# edges evenly; S is that factor.
S=4
blank() { echo "-size $(($1 * S))x$(($2 * S)) xc:none"; }
down() { echo "-scale $((100 / S))%"; }

# --- window glyphs -------------------------------------------------------------------------
# Minimise: a short bar; close: a cross. 14 x 14, grey, on the white page and the grey title strip.
png min2.png $(blank 14 14) -fill "$GLYPH" -draw "roundrectangle 8,26,47,31 2,2" $(down)
png close2.png $(blank 14 14) -stroke "$GLYPH" -strokewidth 6 \
  -draw "stroke-linecap round line 12,12 44,44 line 44,12 12,44" $(down)
# The message boxes' close cross, white on their blue title strip, 9 x 7.
png close_l.png $(blank 9 7) -stroke white -strokewidth 5 \
  -draw "stroke-linecap round line 8,3 28,24 line 28,3 8,24" $(down)

# --- arrows of "Personalizzare l'installazione" --------------------------------------------
chevron() { # chevron NAME COLOUR up|down
  local pts
  if [ "$3" = down ]; then pts="4,9 16,20 28,9"; else pts="4,19 16,8 28,19"; fi
  png "$1" $(blank 8 7) -fill none -stroke "$2" -strokewidth 6 \
    -draw "stroke-linecap round stroke-linejoin round polyline $pts" $(down)
}
chevron arrow_down.png "$ACCENT" down
chevron arrow_down_hover.png "$ACCENT_DARK" down
chevron arrow_down_pressed.png "$ACCENT_DEEP" down
chevron arrow_up.png "$ACCENT" up
chevron arrow_up_hover.png "$ACCENT_DARK" up
chevron arrow_up_pressed.png "$ACCENT_DEEP" up

# --- main window ---------------------------------------------------------------------------
# Rule under the title strip: a hairline that fades out towards both ends.
convert -size 1x328 gradient:white-"$RULE" -rotate 90 "$tmp/rule_left.png"
convert "$tmp/rule_left.png" -flop "$tmp/rule_right.png"
convert "$tmp/rule_left.png" "$tmp/rule_right.png" +append "$tmp/rule.png"
png line.png "$tmp/rule.png" \( "$tmp/rule.png" -fill white -colorize 60% \) -append

# The install button (also the finish page's start button). The toolkit writes the label on top,
# lifted 12 pixels above the middle, so the button body is the upper 48 pixels (centred on row 27)
# and the rest is room for its soft shadow.
install_button() { # install_button NAME TOP BOTTOM SHADOW SHADOW_OPACITY
  convert -size $((154 * S))x$((66 * S)) xc:none -fill "$4" \
    -draw "roundrectangle $((14 * S)),$((22 * S)) $((140 * S)),$((54 * S)) $((16 * S)),$((16 * S))" \
    -channel A -evaluate multiply "$5" +channel -background none -blur 0x$((5 * S)) \
    "$tmp/btn_base.png"
  convert -size $((148 * S))x$((48 * S)) gradient:"$2-$3" "$tmp/btn_fill.png"
  convert -size $((148 * S))x$((48 * S)) xc:none -fill white \
    -draw "roundrectangle 0,0 $((148 * S - 1)),$((48 * S - 1)) $((24 * S)),$((24 * S))" "$tmp/btn_mask.png"
  convert "$tmp/btn_fill.png" "$tmp/btn_mask.png" -compose CopyOpacity -composite "$tmp/btn_body.png"
  # a faint light edge along the top gives the body some depth
  convert -size $((148 * S))x$((48 * S)) xc:none -fill none -stroke 'rgba(255,255,255,0.35)' \
    -strokewidth $((S)) -draw "roundrectangle $((S / 2)),$((S / 2)) $((148 * S - 1 - S / 2)),$((48 * S - 1 - S / 2)) $((24 * S)),$((24 * S))" \
    \( -size $((148 * S))x$((48 * S)) gradient:white-none \) -compose DstIn -composite "$tmp/btn_edge.png"
  png "$1" "$tmp/btn_base.png" "$tmp/btn_body.png" -geometry +$((3 * S))+$((3 * S)) -composite \
    "$tmp/btn_edge.png" -geometry +$((3 * S))+$((3 * S)) -composite $(down)
}
install_button btn_installation_normal.png '#45A2FF' '#2386F5' "$ACCENT" 0.55
install_button btn_installation_hovered.png '#3596FF' '#1774E4' "$ACCENT_DARK" 0.65
cp "$out/btn_installation_hovered.png" "$out/btn_installation_pressed.png"
install_button btn_installation_disable.png '#C3CEDC' '#B3C0D0' '#9AA8BA' 0.35

# Folder field and its "Sfoglia..." button: the same height and outline, so they read as a pair.
png pathline.png $(blank 495 35) -fill white -stroke '#C5D0DE' -strokewidth $S \
  -draw "roundrectangle $((S / 2)),$((S / 2)) $((495 * S - 1 - S / 2)),$((35 * S - 1 - S / 2)) $((3 * S)),$((3 * S))" $(down)
# The button is 35 pixels high but sits in a 30-pixel row, which cuts off its lower 5 rows; so its
# body is the upper 30 rows, level with the field, and the rest stays transparent.
convert -size $((108 * S))x$((30 * S)) gradient:'#FFFFFF-#EEF2F7' \
  \( $(blank 108 30) -fill white -draw "roundrectangle 0,0 $((108 * S - 1)),$((30 * S - 1)) $((3 * S)),$((3 * S))" \) \
  -compose CopyOpacity -composite -compose Over -background none -extent $((108 * S))x$((35 * S)) "$tmp/modify_fill.png"
png modify.png "$tmp/modify_fill.png" -fill none -stroke '#C5D0DE' -strokewidth $S \
  -draw "roundrectangle $((S / 2)),$((S / 2)) $((108 * S - 1 - S / 2)),$((30 * S - 1 - S / 2)) $((3 * S)),$((3 * S))" $(down)

# --- installing page -------------------------------------------------------------------------
# Filled part of the progress bar over its light blue track: white, brightening to the right.
png process_top.png -size 4x490 gradient:white-'#D6EAFF' -rotate 90

# "Nascondi" on the blue footer: a white pill (blue label), a deeper blue pill with a white rim
# (white label) when hot or pressed, and a washed-out pill when disabled.
pill() { # pill NAME FILL OUTLINE
  png "$1" $(blank 104 36) -fill "$2" -stroke "$3" -strokewidth $S \
    -draw "roundrectangle $((S / 2 + S)),$((S / 2 + S)) $((103 * S - 1 - S / 2)),$((35 * S - 1 - S / 2)) $((17 * S)),$((17 * S))" $(down)
}
pill hide.png white white
pill hide_pressed.png "$ACCENT_DARK" 'rgba(255,255,255,0.85)'
pill hide_disable.png '#8DC3FF' '#8DC3FF'

# --- message boxes -------------------------------------------------------------------------
# Exit confirmation: an amber disc with an exclamation mark. 51 x 51.
png msgWarning.png $(blank 51 51) \
  \( $(blank 51 51) -fill 'rgba(255,159,28,0.18)' -draw "circle $((51 * S / 2)),$((51 * S / 2)) $((51 * S / 2)),$((S))" \) -composite \
  -fill "$AMBER" -draw "circle $((51 * S / 2)),$((51 * S / 2)) $((51 * S / 2)),$((5 * S))" \
  -fill white -draw "roundrectangle $((23 * S)),$((13 * S)) $((28 * S)),$((31 * S)) $((5 * S / 2)),$((5 * S / 2))" \
  -draw "circle $((51 * S / 2)),$((37 * S)) $((51 * S / 2)),$((37 * S - 3 * S))" $(down)
# Folder notice: an amber triangle with rounded corners and an exclamation mark. 49 x 48.
png warning.png $(blank 49 48) -fill "$AMBER" -stroke "$AMBER" -strokewidth $((6 * S)) \
  -draw "stroke-linejoin round polygon $((49 * S / 2)),$((5 * S)) $((45 * S)),$((42 * S)) $((4 * S)),$((42 * S))" \
  -stroke none -fill white \
  -draw "roundrectangle $((22 * S)),$((17 * S)) $((27 * S)),$((32 * S)) $((5 * S / 2)),$((5 * S / 2))" \
  -draw "circle $((49 * S / 2)),$((37 * S)) $((49 * S / 2)),$((37 * S - 3 * S))" $(down)

# Buttons of the message boxes, 67 x 27: light with a grey outline ("sì"), filled blue, deeper blue.
box_button() { # box_button NAME FILL OUTLINE
  png "$1" $(blank 67 27) -fill "$2" -stroke "$3" -strokewidth $S \
    -draw "roundrectangle $((S / 2)),$((S / 2)) $((67 * S - 1 - S / 2)),$((27 * S - 1 - S / 2)) $((4 * S)),$((4 * S))" $(down)
}
box_button sho.png white '#D0D5DC'
box_button ok.png "$ACCENT" "$ACCENT"
box_button ok_ho.png "$ACCENT_DARK" "$ACCENT_DARK"

# --- document windows ----------------------------------------------------------------------
# Title strip: light grey gradient with a hairline at the bottom. 600 x 32, stretched sideways.
png head.png -size 600x31 gradient:'#FAFBFC-#EDF0F4' \( -size 600x1 xc:'#D9DFE7' \) -append

# Scroll bar strip, 8 x 50: up button (rows 0-8), thumb (rows 8-25), down button (rows 42-50).
# The thumb keeps 5 rows at each end and stretches the rows between, which are alike.
convert $(blank 8 8) -fill '#A3AEBD' -draw "polygon $((4 * S)),$((2 * S)) $((7 * S)),$((6 * S)) $((1 * S)),$((6 * S))" $(down) "$tmp/scroll_up.png"
convert "$tmp/scroll_up.png" -flip "$tmp/scroll_down.png"
convert $(blank 8 17) -fill '#C4CCD7' -draw "roundrectangle $((1 * S)),$((1 * S)) $((7 * S - 1)),$((16 * S - 1)) $((3 * S)),$((3 * S))" $(down) "$tmp/scroll_thumb.png"
png scroll.png "$tmp/scroll_up.png" "$tmp/scroll_thumb.png" -size 8x17 xc:none "$tmp/scroll_down.png" -append
# Track, 8 x 33: keeps 14 rows at each end and stretches the 5 rows between.
png scroll1.png $(blank 8 33) -fill '#EEF1F5' -draw "roundrectangle $((1 * S)),0 $((7 * S - 1)),$((33 * S - 1)) $((3 * S)),$((3 * S))" $(down)

# --- maker's logo line, 181 x 24 ----------------------------------------------------------
# A blue rounded square with two opposed arrows (the transfer mark) and the word mark.
# The mark itself is shared with the program icon (make_icon.sh).
source "$here/mark.sh"
mark "$tmp/mark24.png" 24
convert -size 181x24 xc:none "$tmp/mark24.png" -composite \
  -font "$FONT_BOLD" -pointsize 15 -fill "$INK" -annotate +31+17 'Tessaron' \
  "$tmp/logo.png"
tw=$(convert -font "$FONT_BOLD" -pointsize 15 label:'Tessaron' -format '%w' info:)
png logo_line.png "$tmp/logo.png" -font "$FONT" -pointsize 12 -fill "$GLYPH" \
  -annotate +$((31 + tw + 6))+17 'Transfer'

# --- slides of the installing page, 656 x 325 -------------------------------------------------
# Each slide: a soft blue background, a headline with three selling points on the left and an
# illustration on the right. Everything is drawn twice as large and scaled down once.
card_shadow() { # card_shadow LAYER OUTPUT: LAYER over its own soft, slightly lowered shadow
  convert "$1" \( +clone -channel A -blur 0x14 -evaluate multiply 0.30 +channel \
    -fill '#1B4F8F' -colorize 100 -roll +0+10 \) +swap -background none -compose Over -flatten "$2"
}
# MVG pieces shared by the illustrations, in slide pixels (the drawing is scaled by 2).
photo_card() { # photo_card X Y ANGLE W H: a photograph (sky, sun, hills) on a white card
  local w=$4 h=$5
  cat <<MVG
push graphic-context
  translate $1,$2 rotate $3
  fill white stroke '#DDE6F2' stroke-width 0.6 roundrectangle 0,0 $w,$h 4,4
  stroke none fill '#9CD3FF' roundrectangle 4,4 $((w - 4)),$((h - 8)) 2,2
  fill '#FFC94D' circle $((w - 14)),12 $((w - 14)),17
  fill '#3DBE8B' polygon 4,$((h - 8)) $((w / 3)),$((h / 2)) $((w / 2)),$((h * 2 / 3)) $((w * 2 / 3)),$((h / 2 - 2)) $((w - 4)),$((h - 8))
pop graphic-context
MVG
}
phone() { # phone X Y W H SCREEN_FILL
  cat <<MVG
fill '#1F2A3A' stroke none roundrectangle $1,$2 $(($1 + $3)),$(($2 + $4)) 10,10
fill '$5' roundrectangle $(($1 + 4)),$(($2 + 10)) $(($1 + $3 - 4)),$(($2 + $4 - 10)) 3,3
fill '#3A4658' roundrectangle $(($1 + $3 / 2 - 8)),$(($2 + 4)) $(($1 + $3 / 2 + 8)),$(($2 + 6)) 1,1
MVG
}
bubble() { # bubble X Y: a chat bubble card
  cat <<MVG
push graphic-context
  translate $1,$2
  fill white stroke '#DDE6F2' stroke-width 0.6 roundrectangle 0,0 46,30 8,8
  stroke none fill white polygon 8,29 8,38 18,29
  fill '$ACCENT' roundrectangle 8,8 38,11 1.5,1.5
  fill '#B9D9FF' roundrectangle 8,16 30,19 1.5,1.5
pop graphic-context
MVG
}
contact() { # contact X Y ANGLE: a contact card with a portrait
  cat <<MVG
push graphic-context
  translate $1,$2 rotate $3
  fill white stroke '#DDE6F2' stroke-width 0.6 roundrectangle 0,0 56,38 6,6
  stroke none fill '#D6E9FF' circle 16,19 16,30
  fill '$ACCENT' circle 16,15 16,19.5 ellipse 16,28 8,5 180,360
  fill '#C7D3E3' roundrectangle 30,12 50,15 1.5,1.5 roundrectangle 30,21 46,24 1.5,1.5
pop graphic-context
MVG
}
calendar() { # calendar X Y ANGLE
  cat <<MVG
push graphic-context
  translate $1,$2 rotate $3
  fill white stroke '#DDE6F2' stroke-width 0.6 roundrectangle 0,0 38,38 6,6
  stroke none fill '#FF6B6B' path 'M 6,0 L 32,0 Q 38,0 38,6 L 38,11 L 0,11 L 0,6 Q 0,0 6,0 Z'
  fill '#C7D3E3' rectangle 7,16 13,21 rectangle 16,16 22,21 rectangle 25,16 31,21
  rectangle 7,25 13,30 fill '$ACCENT' rectangle 16,25 22,30 fill '#C7D3E3' rectangle 25,25 31,30
pop graphic-context
MVG
}

slide() { # slide NAME HEADLINE1 HEADLINE2 POINT1 POINT2 POINT3 ILLUSTRATION_MVG
  local W=1312 H=650
  convert -size ${W}x${H} -define gradient:angle=120 gradient:'#F5FAFF-#D9E9FF' \
    -fill 'rgba(255,255,255,0.65)' -draw "circle 1040,330 1040,20" \
    -fill 'rgba(44,143,255,0.07)' -draw "circle 1250,40 1250,180" \
    -fill 'rgba(44,143,255,0.06)' -draw "circle 700,640 700,560" \
    "$tmp/slide_bg.png"
  convert -size ${W}x${H} xc:none -draw "scale 2,2 $(cat "$7")" "$tmp/slide_art.png"
  card_shadow "$tmp/slide_art.png" "$tmp/slide_art_shadowed.png"
  local args=() y=356
  for point in "$4" "$5" "$6"; do
    args+=(-fill "$ACCENT" -draw "circle 90,$((y - 9)) 90,$((y + 9))"
      -fill none -stroke white -strokewidth 3.4
      -draw "stroke-linecap round stroke-linejoin round polyline 81,$((y - 9)) 88,$((y - 2)) 100,$((y - 16))"
      -stroke none -fill "$INK_SOFT" -font "$FONT_UI" -pointsize 27 -annotate +120+$((y + 1)) "$point")
    y=$((y + 58))
  done
  jpg "$1" "$tmp/slide_bg.png" "$tmp/slide_art_shadowed.png" -composite \
    -fill "$ACCENT" -draw "roundrectangle 72,160 120,168 4,4" \
    -fill "$INK" -font "$FONT_BOLD" -pointsize 44 -annotate +70+228 "$2" -annotate +70+284 "$3" \
    "${args[@]}" -resize 50%
}

# bg0: photos travel from the phone to the computer.
{
  echo "fill '#1F2A3A' roundrectangle 468,78 636,196 9,9 fill '#EEF5FF' roundrectangle 475,85 629,188 3,3"
  x=481
  for c in '#9CD3FF' '#FFD28A' '#9BE3C3' '#FFB3B3' '#B9C8FF' '#9CD3FF'; do
    col=$(((x - 481) / 50 % 3)) row=$(((x - 481) / 150))
    tx=$((481 + col * 50)) ty=$((91 + row * 48))
    echo "fill '$c' roundrectangle $tx,$ty $((tx + 44)),$((ty + 42)) 2,2"
    echo "fill 'rgba(255,255,255,0.55)' polygon $tx,$((ty + 42)) $((tx + 16)),$((ty + 24)) $((tx + 26)),$((ty + 33)) $((tx + 33)),$((ty + 27)) $((tx + 44)),$((ty + 38)) $((tx + 44)),$((ty + 42))"
    echo "fill 'rgba(255,255,255,0.7)' circle $((tx + 33)),$((ty + 11)) $((tx + 33)),$((ty + 15))"
    x=$((x + 50))
  done
  echo "fill '#C9D3E0' path 'M 452,196 L 652,196 L 644,208 Q 642,211 638,211 L 466,211 Q 462,211 460,208 Z'"
  echo "fill '#AEB9C8' roundrectangle 532,196 572,200 2,2"
  phone 376 112 66 124 '#FFFFFF'
  photo_card 383 130 0 52 40
  echo "fill '#E3ECF7' roundrectangle 383,180 435,184 2,2 roundrectangle 383,190 425,194 2,2 roundrectangle 383,200 431,204 2,2"
  echo "fill none stroke '$ACCENT' stroke-width 2 stroke-dasharray 3,5 stroke-linecap round path 'M 420,104 Q 445,30 520,70'"
  echo "stroke none fill '$ACCENT' polygon 512,62 526,72 510,76"
  photo_card 424 36 -14 46 36
  photo_card 574 226 8 44 34
} >"$tmp/art0.mvg"
slide bg0.jpg 'I tuoi ricordi,' 'dal telefono al PC' \
  'Foto e video nella qualità originale' 'Musica, documenti e note in un clic' \
  'Via cavo USB o rete Wi-Fi di casa' "$tmp/art0.mvg"

# bg1: a shield with a lock, surrounded by what it protects.
{
  echo "fill '$ACCENT' path 'M 520,58 L 596,86 L 596,156 Q 596,228 520,268 Q 444,228 444,156 L 444,86 Z'"
  echo "fill '#57A9FF' path 'M 520,58 L 444,86 L 444,156 Q 444,228 520,268 Z'"
  # the shackle, as short round-capped lines: convert fills the inside of a thick open curve
  shackle=$(awk 'function p(a) { return sprintf("%.2f,%.2f", 520 + 17 * cos(a * 3.14159265 / 180), 134 + 17 * sin(a * 3.14159265 / 180)) }
    BEGIN { printf "line 503,152 503,134 line 537,134 537,152"; for (a = 180; a < 360; a += 10) printf " line %s %s", p(a), p(a + 10) }')
  echo "fill none stroke white stroke-width 8 stroke-linecap round $shackle"
  echo "stroke none fill white roundrectangle 492,146 548,196 8,8"
  echo "fill '$ACCENT' circle 520,166 520,172 fill '$ACCENT' roundrectangle 517,168 523,183 2,2"
  photo_card 374 86 -10 54 42
  contact 582 214 8
  bubble 590 60
} >"$tmp/art1.mvg"
slide bg1.jpg 'I tuoi dati,' 'sempre al sicuro' \
  'Collegamento cifrato tra i dispositivi' 'Nessun caricamento su server esterni' \
  'Copia di sicurezza sul tuo computer' "$tmp/art1.mvg"

# bg2: everything moves from the old phone to the new one.
{
  phone 384 82 74 148 '#FFFFFF'
  phone 572 82 74 148 '#FFFFFF'
  for i in 0 1 2 3; do
    y=$((104 + i * 28))
    echo "fill '#D6E9FF' circle 401,$((y + 9)) 401,$((y + 17)) fill '#C7D3E3' roundrectangle 415,$((y + 4)) 448,$((y + 7)) 1.5,1.5 roundrectangle 415,$((y + 12)) 440,$((y + 15)) 1.5,1.5"
  done
  for i in 0 1; do
    y=$((104 + i * 28))
    echo "fill '#D6E9FF' circle 589,$((y + 9)) 589,$((y + 17)) fill '#C7D3E3' roundrectangle 603,$((y + 4)) 636,$((y + 7)) 1.5,1.5 roundrectangle 603,$((y + 12)) 628,$((y + 15)) 1.5,1.5"
  done
  echo "fill '#E3ECF7' roundrectangle 588,172 630,176 2,2 fill '$ACCENT' roundrectangle 588,172 616,176 2,2"
  echo "fill none stroke '$ACCENT' stroke-width 3 stroke-linecap round path 'M 470,120 Q 515,92 558,120'"
  echo "stroke none fill '$ACCENT' polygon 552,110 564,124 548,126"
  echo "fill none stroke '#9CC9FF' stroke-width 3 stroke-linecap round path 'M 558,196 Q 515,224 470,196'"
  echo "stroke none fill '#9CC9FF' polygon 476,186 464,200 480,204"
  contact 487 136 -6
  calendar 538 234 10
  bubble 440 246
} >"$tmp/art2.mvg"
slide bg2.jpg 'Nuovo telefono?' 'Porta tutto con te' \
  'Contatti, messaggi e calendari' 'Da Android a iPhone e viceversa' \
  'Pronto in pochi minuti, senza cloud' "$tmp/art2.mvg"
