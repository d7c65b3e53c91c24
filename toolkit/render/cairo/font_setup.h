// Font configuration of the painting layer: the "Microsoft YaHei" family that layouts name is
// served by the WenQuanYi Micro Hei face, through a fontconfig alias.
#pragma once

namespace toolkit::render {

// Adds the aliases to fontconfig's current configuration once per process, before pango first
// loads fonts. Safe to call many times.
void EnsureFontAliases();

}  // namespace toolkit::render
