#pragma once

#include <QFont>

namespace ui {

// The window's font family; the captions are Simplified Chinese and were drawn for it.
inline constexpr char16_t WindowFontFamily[] = u"宋体";

// Maps the family to the faces that a Linux desktop has, where no face answers to it: Windows
// has SimSun under this name and never looks further.
// - The Song-style faces (Debian's fonts-arphic-uming, Noto CJK, WenQuanYi), so that the Chinese
//   captions never come out as boxes.
// - Before them Inconsolata (Debian's fonts-inconsolata), for the Latin captions and boxes. The
//   Latin of AR PL UMing draws "l", "1" and "I" alike, so that "ComSelect" reads "ComSe1ect".
//   Inconsolata tells the three apart and, as the Song faces do, gives every Latin character half
//   of the em, 8 pixels at 12 points and 96 dpi, the width the captions were drawn for: "Max" is
//   24 pixels in a 24-pixel box. A proportional sans would not fit (DejaVu Sans takes 33 pixels
//   for "Max"), and most draw "l" and "I" alike as well.
// Qt draws each character from the first face of the list that has it, so the Chinese characters,
// which Inconsolata lacks, still come from the Song faces, in the order they are listed.
void RegisterFontSubstitutes();

// The family at 12 points, drawn unhinted. The Song faces carry no hinting of their own, so
// FreeType's auto-hinter would fit them, and before it draws the first glyph it measures the
// strokes of reference characters spread over all of AR PL UMing's 20 MB: 2.6 MiB more of the
// file resident, at every start, for captions that read the same (fontconfig ships
// 25-unhint-nonlatin.conf to turn hinting off for CJK faces, AR PL's among them).
QFont WindowFont();

// Every other text of the program drawn unhinted too, the menus, the status line and the windows
// of their own: in a Chinese locale their Chinese comes from the same Song face (2.2 MiB more
// resident, hinted), and the Latin of the Qt default face reads the same either way. Called once,
// before the first window.
void DrawApplicationTextUnhinted();

}  // namespace ui
