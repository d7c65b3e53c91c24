# The maker's transfer mark: a blue rounded square with two opposed arrows. Sourced by
# make_pictures.sh (the logo line) and make_icon.sh (the program icon); needs ImageMagick.
# S: the caller's drawing factor (the mark is drawn S times larger and scaled down by averaging).
mark() { # mark OUTPUT SIZE: the transfer mark, SIZE x SIZE, drawn at S times that (a multiple of 24)
  local z=$(($2 * S)) u=$(($2 * S / 24))
  convert -size ${z}x${z} gradient:'#4DB0FF-#1769E0' \
    \( -size ${z}x${z} xc:none -fill white -draw "roundrectangle 0,0 $((z - 1)),$((z - 1)) $((6 * u)),$((6 * u))" \) \
    -compose CopyOpacity -composite -compose Over \
    -fill none -stroke white -strokewidth $((2 * u)) \
    -draw "stroke-linecap round stroke-linejoin round polyline $((6 * u)),$((9 * u)) $((17 * u)),$((9 * u)) $((14 * u)),$((6 * u))" \
    -draw "stroke-linecap round stroke-linejoin round polyline $((18 * u)),$((15 * u)) $((7 * u)),$((15 * u)) $((10 * u)),$((18 * u))" \
    -scale $((100 / S))% "$1"
}
