// Logical fonts, character boxes and text. Face names map onto the installed
// DejaVu families; the character box scales the font, so that an outline font is
// drawn at the size the box gives.
#include <QFontMetricsF>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "gpi_state.h"
#include "win_internal.h"

namespace {

constexpr LONG kMaxLcid = 254;
constexpr int kDefaultPixelSize = 16;
constexpr int kMaxPixelSize = 2000;

struct FaceMapping {
  const char* face;
  const char* family;
};

constexpr FaceMapping kFaces[] = {
    {"helv", "DejaVu Sans"},
    {"helvetica", "DejaVu Sans"},
    {"system proportional", "DejaVu Sans"},
    {"warpsans", "DejaVu Sans"},
    {"arial", "DejaVu Sans"},
    {"tms rmn", "DejaVu Serif"},
    {"times new roman", "DejaVu Serif"},
    {"times", "DejaVu Serif"},
    {"courier", "DejaVu Sans Mono"},
    {"courier new", "DejaVu Sans Mono"},
    {"system monospaced", "DejaVu Sans Mono"},
};

QFont MakeFont(const char* family, bool bold, bool italic, int pixelSize) {
  QFont font{QString::fromLatin1(family)};
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

QFont DefaultFont() { return MakeFont("DejaVu Sans", false, false, kDefaultPixelSize); }

// Splits "Helvetica Bold Italic" into the face "helvetica" and its style words.
std::string BaseFace(const char* name, size_t size, bool* bold, bool* italic) {
  std::string words;
  std::string word;
  auto flush = [&]() {
    if (word == "bold") {
      *bold = true;
    } else if (word == "italic" || word == "oblique") {
      *italic = true;
    } else if (!word.empty()) {
      if (!words.empty()) words += ' ';
      words += word;
    }
    word.clear();
  };
  for (size_t i = 0; i < size && name[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == ' ' || c == '-') {
      flush();
    } else {
      word += static_cast<char>(std::tolower(c));
    }
  }
  flush();
  return words;
}

// The font a PS draws with, at the size of its character box: glyphs are laid out at
// an integral pixel size and scaled by (sx, sy) into world units.
struct BoxedFont {
  QFont font;
  double emWidth = 0;
  double emHeight = 0;
  double sx = 1;
  double sy = 1;
};

BoxedFont FontOf(const gpi::Ps& ps) {
  BoxedFont boxed;
  boxed.font = DefaultFont();
  bool outline = true;
  auto it = ps.fonts.find(ps.charSet);
  if (it != ps.fonts.end()) {
    boxed.font = it->second.font;
    outline = it->second.outline;
  }
  // The em square in world units: the character box for outline fonts (and for the
  // default font), the font's own size for image fonts.
  boxed.emWidth = boxed.font.pixelSize();
  boxed.emHeight = boxed.font.pixelSize();
  if (outline && ps.charBoxSet) {
    boxed.emWidth = gpi::FromFixed(ps.charBox.cx);
    boxed.emHeight = gpi::FromFixed(ps.charBox.cy);
  }
  int pixelSize = static_cast<int>(std::lround(std::fabs(boxed.emHeight)));
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  boxed.font.setPixelSize(pixelSize);
  boxed.sx = boxed.emWidth / pixelSize;
  boxed.sy = boxed.emHeight / pixelSize;
  return boxed;
}

QString TextOf(PCH chars, LONG count) {
  return PmTextToQString(std::string(chars ? chars : "", static_cast<size_t>(count)));
}

}  // namespace

LONG GpiCreateLogFont(HPS hps, PSTR8, LONG lLcid, PFATTRS pfat) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || !pfat || lLcid < 1 || lLcid > kMaxLcid) return GPI_ERROR;
  if (pfat->usRecordLength != sizeof(FATTRS)) return GPI_ERROR;
  if (ps->fonts.count(lLcid)) return GPI_ERROR;  // the id must be deleted first
  bool bold = (pfat->fsSelection & FATTR_SEL_BOLD) != 0;
  bool italic = (pfat->fsSelection & FATTR_SEL_ITALIC) != 0;
  std::string face = BaseFace(pfat->szFacename, sizeof(pfat->szFacename), &bold, &italic);
  const char* family = nullptr;
  for (const FaceMapping& mapping : kFaces) {
    if (face == mapping.face) family = mapping.family;
  }
  gpi::LogFont logFont;
  logFont.outline = (pfat->fsFontUse & FATTR_FONTUSE_OUTLINE) != 0;
  int pixelSize = kDefaultPixelSize;
  if (!logFont.outline && pfat->lMaxBaselineExt > 0) {
    pixelSize = static_cast<int>(std::min<LONG>(pfat->lMaxBaselineExt, kMaxPixelSize));
  }
  logFont.font = family ? MakeFont(family, bold, italic, pixelSize) : DefaultFont();
  logFont.font.setUnderline((pfat->fsSelection & FATTR_SEL_UNDERSCORE) != 0);
  logFont.font.setStrikeOut((pfat->fsSelection & FATTR_SEL_STRIKEOUT) != 0);
  ps->fonts[lLcid] = logFont;
  return family ? FONT_MATCH : FONT_DEFAULT;
}

BOOL GpiSetCharSet(HPS hps, LONG llcid) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps) return FALSE;
  if (llcid != LCID_DEFAULT && !ps->fonts.count(llcid)) return FALSE;
  ps->charSet = llcid;
  return TRUE;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || !ps->fonts.erase(lLcid)) return FALSE;
  if (ps->charSet == lLcid) ps->charSet = LCID_DEFAULT;
  return TRUE;
}

BOOL GpiSetCharBox(HPS hps, PSIZEF psizfxBox) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || !psizfxBox) return FALSE;
  ps->charBox = *psizfxBox;
  ps->charBoxSet = true;
  return TRUE;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || !pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) return GPI_ERROR;
  QRgb rgb = 0;
  if (!gpi::ResolveColor(*ps, ps->color, false, &rgb)) return GPI_ERROR;

  const BoxedFont boxed = FontOf(*ps);
  const QFont& font = boxed.font;
  const double sx = boxed.sx, sy = boxed.sy;

  QString text = TextOf(pchString, lCount);
  double advance = QFontMetricsF(font).horizontalAdvance(text) * sx;
  POINTL start = *pptlPoint;
  ps->position = POINTL{start.x + static_cast<LONG>(std::lround(advance)), start.y};
  if (!ps->painter || boxed.emHeight == 0 || boxed.emWidth == 0 || text.isEmpty()) return GPI_OK;

  // Glyphs are laid out with y downwards from the baseline; the local transform turns
  // them upright in world coordinates at the start point.
  QTransform local(sx, 0, 0, -sy, start.x, start.y);
  QPainter& painter = *ps->painter;
  painter.save();
  painter.setWorldTransform(local * gpi::WorldToDevice(*ps), true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(rgb));
  painter.drawText(QPointF(0, 0), text);
  painter.restore();
  return GPI_OK;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCH pchString, LONG lCount2, PPOINTL aptlPoints) {
  std::lock_guard<std::recursive_mutex> lock(gpi::Lock());
  gpi::Ps* ps = gpi::FindPs(hps);
  if (!ps || lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
      (lCount2 > 0 && !aptlPoints))
    return FALSE;
  const BoxedFont boxed = FontOf(*ps);
  const QFontMetricsF metrics(boxed.font);
  // Whole pels that hold the glyphs: the ascender rounded up, the descender down.
  const LONG advance = static_cast<LONG>(std::lround(metrics.horizontalAdvance(TextOf(pchString, lCount1)) * boxed.sx));
  const LONG top = static_cast<LONG>(std::ceil(metrics.ascent() * boxed.sy));
  const LONG bottom = -static_cast<LONG>(std::ceil(metrics.descent() * boxed.sy));
  const POINTL box[TXTBOX_COUNT] = {{0, top}, {0, bottom}, {advance, top}, {advance, bottom}, {advance, 0}};
  for (LONG i = 0; i < lCount2; ++i) aptlPoints[i] = box[i];
  return TRUE;
}
