/*
 * Turns the bytes of a console font file into glyph bits and a map from code points to glyph
 * numbers, and lets later steps add to both. Loading unpacks the file and parses it; parsing
 * replaces whatever the font held. Merging, aliasing and setting glyphs then only append bits or
 * redirect map entries, so existing glyph numbers stay good. A lookup goes from code point to
 * number to an offset in one shared byte array, which makes the pointers it returns valid only
 * until that array next grows or is replaced.
 */
#include "platform/display/bitmap_font.h"

#include <zlib.h>

#include "platform/display/box_glyphs.h"
#include "platform/display/utf8.h"

namespace platform {

namespace {

// Has no bounds check of its own: the caller makes sure that at + 3 lies inside d, as parse() does
// by asking for 32 bytes first.
uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
         static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

}  // namespace

bool BitmapFont::load(const std::string& path, std::string* why) {
  gzFile f = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (!f) {
    *why = "cannot open the console font " + path;
    return false;
  }
  std::vector<uint8_t> data;
  uint8_t buf[16384];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  // gzread gives 0 at the end and a negative number on failure, and both stop the loop, so the two
  // are told apart here.
  bool read_error = n < 0;
  gzclose(f);
  if (read_error) {
    *why = "cannot read the console font " + path;
    return false;
  }
  if (!parse(data, why)) {
    *why = path + ": " + *why;
    return false;
  }
  return true;
}

bool BitmapFont::parse(const std::vector<uint8_t>& d, std::string* why) {
  glyphs_.clear();
  index_.clear();
  size_t count = 0, header = 0;
  bool table = false, v2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    width_ = 8;
    height_ = d[3];
    // Version 1 has a fixed width of 8, so the height is also the glyph's size in bytes. Bit 0 of
    // the mode byte doubles the glyph count.
    count = (d[2] & 1) ? 512 : 256;
    table = (d[2] & 6) != 0;
    header = 4;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {
    v2 = true;
    header = le32(d, 8);
    table = le32(d, 12) & 1;
    count = le32(d, 16);
    height_ = static_cast<int>(le32(d, 24));
    width_ = static_cast<int>(le32(d, 28));
    // row_bytes() reads width_, so the width must be set before this test. A 9x16 font has rows of
    // 2 bytes and must state 32 bytes a glyph.
    if (le32(d, 20) != static_cast<uint32_t>(row_bytes()) * static_cast<uint32_t>(height_)) {
      *why = "glyph size does not match the font's width and height";
      return false;
    }
  } else {
    *why = "not a console font (PSF)";
    return false;
  }
  // These limits also bound the size computed below: at most 65536 glyphs of 64 rows by 8 bytes,
  // 32 MiB.
  if (width_ < 1 || width_ > 64 || height_ < 1 || height_ > 64 || count == 0 || count > 65536) {
    *why = "glyph size or count out of range";
    return false;
  }
  glyph_bytes_ = static_cast<size_t>(row_bytes()) * static_cast<size_t>(height_);
  size_t end = header + count * glyph_bytes_;
  if (end > d.size()) {
    *why = "the file ends inside its glyphs";
    return false;
  }
  glyphs_.assign(d.begin() + static_cast<long>(header), d.begin() + static_cast<long>(end));
  if (!table) {
    // Without a table glyph n shows code point n.
    for (size_t i = 0; i < count; ++i) index_.emplace(static_cast<char32_t>(i), static_cast<uint32_t>(i));
    return true;
  }
  // The table follows the glyphs directly, one run of entries per glyph in glyph order. A table
  // that stops early leaves the remaining glyphs without code points.
  size_t at = end;
  for (uint32_t g = 0; g < count && at < d.size(); ++g) {
    bool sequence = false;  // code point sequences (combining forms) name no single glyph
    if (!v2) {
      while (at + 1 < d.size()) {
        // Entries are little-endian pairs: bytes 0x41 0x00 give U+0041. 0xFFFF ends the glyph's
        // run; after 0xFFFE the rest of the run is skipped.
        char32_t u = static_cast<char32_t>(d[at] | d[at + 1] << 8);
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) sequence = true;
        else if (!sequence) index_.emplace(u, g);
      }
    } else {
      while (at < d.size()) {
        uint8_t b = d[at];
        // 0xFF and 0xFE never occur in UTF-8, so they can be tested as markers before a character
        // is decoded.
        if (b == 0xFF) {
          ++at;
          break;
        }
        if (b == 0xFE) {
          sequence = true;
          ++at;
          continue;
        }
        bool ok = false;
        const char32_t u = utf8::decode(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()), &at, &ok);
        if (!ok) {
          *why = "malformed Unicode table";
          return false;
        }
        // emplace keeps the first entry, so a code point listed under two glyphs shows the earlier
        // one.
        if (!sequence) index_.emplace(u, g);
      }
    }
  }
  return true;
}

bool BitmapFont::merge(const BitmapFont& more) {
  if (more.width_ != width_ || more.height_ != height_) return false;
  for (const auto& [u, g] : more.index_) {
    if (index_.count(u)) continue;
    // The number is taken before the bits are appended: with 16-byte glyphs and 8192 bytes stored,
    // the new glyph is number 512. Swapping the two steps would point one glyph too far.
    index_.emplace(u, static_cast<uint32_t>(glyphs_.size() / glyph_bytes_));
    const uint8_t* bits = more.glyphs_.data() + static_cast<size_t>(g) * glyph_bytes_;
    glyphs_.insert(glyphs_.end(), bits, bits + glyph_bytes_);
  }
  return true;
}

// Shares the glyph number instead of copying bits. Nothing happens when like has no glyph, and a
// later set_glyph() on like leaves u with the old picture.
void BitmapFont::alias(char32_t u, char32_t like) {
  auto it = index_.find(like);
  if (!index_.count(u) && it != index_.end()) index_.emplace(u, it->second);
}

void BitmapFont::set_glyph(char32_t u, const std::vector<uint8_t>& bits) {
  // Bits of another length would shift the offset of each glyph appended later, so they are
  // ignored.
  if (bits.size() != glyph_bytes_) return;
  index_[u] = static_cast<uint32_t>(glyphs_.size() / glyph_bytes_);
  glyphs_.insert(glyphs_.end(), bits.begin(), bits.end());
}

bool load_console_font(BitmapFont* font, std::string* why) {
  BitmapFont more;
  // The second font is read only once the first has loaded, so why tells of the first failure.
  if (!font->load(kConsoleFontPath, why) || !more.load(kConsoleFontMorePath, why)) return false;
  if (!font->merge(more)) {
    *why = std::string("the console fonts ") + kConsoleFontPath + " and " + kConsoleFontMorePath +
           " differ in size";
    return false;
  }
  // The pointers of code page 437's bytes 0x10 and 0x11 as the fonts draw their triangles.
  font->alias(0x25BA, 0x25B6);
  font->alias(0x25C4, 0x25C0);
  // Combining marks as their spacing forms, which the fonts draw above (or, the cedilla and
  // the ogonek, below) a small letter's body: drawn over their base they mark it.
  static constexpr char32_t kMarks[][2] = {
      {0x0300, 0x0060}, {0x0301, 0x00B4}, {0x0302, 0x005E}, {0x0303, 0x02DC}, {0x0304, 0x00AF},
      {0x0306, 0x02D8}, {0x0307, 0x02D9}, {0x0308, 0x00A8}, {0x030A, 0x02DA}, {0x030B, 0x02DD},
      {0x030C, 0x02C7}, {0x0327, 0x00B8}, {0x0328, 0x02DB},
  };
  for (const auto& m : kMarks) font->alias(m[0], m[1]);
  // Comes last because the double lines are measured from the single-line glyphs, which either
  // font may have supplied.
  add_double_line_glyphs(font);
  return true;
}

const uint8_t* BitmapFont::glyph(char32_t u) const {
  auto it = index_.find(u);
  if (it == index_.end()) return nullptr;
  return glyphs_.data() + static_cast<size_t>(it->second) * glyph_bytes_;
}

}  // namespace platform
