/*
 * Turns a TrueType face read through QRawFont into the PDF objects of a composite font: a Type0
 * font, its CIDFontType2, the descriptor, the embedded font program and a ToUnicode map. The
 * constructor runs load, which checks the tables and the licence bits and caches every glyph's
 * advance in thousandths of an em. write then reads the glyphs marked in m_used and their
 * characters in m_characters. usedGlyphs widens that set with the parts of composite glyphs,
 * program rebuilds a font file around it through sfnt, and widths, toUnicode and descriptor
 * describe the same glyph list.
 */
#include "pdffont.h"

#include "pdfsyntax.h"

#include <algorithm>
#include <vector>

namespace report::pdf {

namespace {

// Big-endian reads that give 0 outside the table: a damaged font is never read past its end.
quint32 u16(const QByteArray &t, qint64 at)
{
    if (at < 0 || at + 2 > t.size())
        return 0;
    return quint32(quint8(t[at])) << 8 | quint8(t[at + 1]);
}

qint16 s16(const QByteArray &t, qint64 at)
{
    return static_cast<qint16>(u16(t, at));
}

quint32 u32(const QByteArray &t, qint64 at)
{
    return u16(t, at) << 16 | u16(t, at + 2);
}

// Writes in place without growing the array, so callers first make room, as append32 does.
void put16(QByteArray &t, qint64 at, quint32 v)
{
    t[at] = char(v >> 8);
    t[at + 1] = char(v);
}

void put32(QByteArray &t, qint64 at, quint32 v)
{
    put16(t, at, v >> 16);
    put16(t, at + 2, v & 0xFFFF);
}

void append32(QByteArray &t, quint32 v)
{
    t.append(4, '\0');
    put32(t, t.size() - 4, v);
}

// The sum of the big-endian words, a last word cut short read as padded with zeros.
quint32 checksum(const QByteArray &t)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < t.size(); ++at)
        sum += quint32(quint8(t[at])) << (24 - 8 * (at % 4));
    return sum;
}

struct Table {
    const char *tag;
    QByteArray data;
};

// A font file of the given tables (sorted by tag), with its whole-file checksum in head.
QByteArray sfnt(std::vector<Table> tables)
{
    const auto count = static_cast<quint32>(tables.size());
    quint32 power = 1, log = 0;
    // power ends as the largest power of two not above the table count: 9 tables give power 8 and
    // log 3, so the header holds searchRange 128, entrySelector 3 and rangeShift 16.
    while (power * 2 <= count)
        power *= 2, ++log;
    QByteArray out;
    append32(out, 0x00010000);
    out.append(8, '\0');
    put16(out, 4, count);
    put16(out, 6, power * 16);
    put16(out, 8, log);
    put16(out, 10, count * 16 - power * 16);
    // Table data starts after the 12-byte header and one 16-byte directory entry per table, and
    // each table is padded to a multiple of four.
    quint32 offset = 12 + 16 * count;
    qsizetype headAt = -1;
    for (const Table &t : tables) {
        out.append(t.tag, 4);
        append32(out, checksum(t.data));
        append32(out, offset);
        append32(out, static_cast<quint32>(t.data.size()));
        offset += (static_cast<quint32>(t.data.size()) + 3) & ~3u;
    }
    for (const Table &t : tables) {
        if (qstrncmp(t.tag, "head", 4) == 0)
            headAt = out.size();
        out += t.data;
        out.append((4 - t.data.size() % 4) % 4, '\0');
    }
    if (headAt >= 0)
        put32(out, headAt + 8, 0xB1B0AFBA - checksum(out));
    return out;
}

// The parts a composite glyph is built of.
void componentsOf(const QByteArray &glyph, std::vector<quint32> &into)
{
    // Only a negative contour count in the 10-byte glyph header marks a composite, so simple and
    // empty glyphs add nothing.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return;
    qint64 at = 10;
    quint32 flags = 0;
    do {
        flags = u16(glyph, at);
        into.push_back(u16(glyph, at + 2));
        // Each component holds flags and a glyph index, then two arguments that are words with
        // flag 0x1 and bytes without, then no scale, one scale (0x8), separate x and y scales
        // (0x40) or a 2x2 matrix (0x80).
        at += 4 + ((flags & 0x1) ? 4 : 2);
        if (flags & 0x8)
            at += 2;
        else if (flags & 0x40)
            at += 4;
        else if (flags & 0x80)
            at += 8;
    } while ((flags & 0x20) && at < glyph.size());
}

}  // namespace

EmbeddedFont::EmbeddedFont(const QRawFont &font) : m_font(font)
{
    m_embeddable = load();
    // Without usable tables the glyph arrays stay empty.
    if (!m_embeddable)
        m_advances.clear();
    m_used.assign(m_advances.size(), false);
    m_characters.assign(m_advances.size(), 0);
}

bool EmbeddedFont::load()
{
    m_head = m_font.fontTable("head");
    m_hhea = m_font.fontTable("hhea");
    m_maxp = m_font.fontTable("maxp");
    m_hmtx = m_font.fontTable("hmtx");
    m_loca = m_font.fontTable("loca");
    if (m_head.size() < 54 || m_hhea.size() < 36 || m_maxp.size() < 6 || m_font.fontTable("glyf").isEmpty())
        return false;
    // The licence the face carries (OS/2 fsType): usage bits 0-3, then "no subsetting" and "bitmaps only".
    const quint32 fsType = u16(m_font.fontTable("OS/2"), 8);
    constexpr quint32 kRestricted = 0x2, kPrintable = 0x4, kEditable = 0x8;
    constexpr quint32 kNoSubsetting = 0x100, kBitmapsOnly = 0x200;
    // A face marked restricted is refused unless it also allows print or editable embedding, and a
    // bitmaps-only face is always refused.
    if (((fsType & kRestricted) && !(fsType & (kPrintable | kEditable))) || (fsType & kBitmapsOnly))
        return false;
    // A face that forbids subsetting is still embedded, with every glyph kept.
    m_whole = fsType & kNoSubsetting;
    m_unitsPerEm = static_cast<int>(u16(m_head, 18));
    m_longOffsets = s16(m_head, 50) == 1;
    m_glyphCount = u16(m_maxp, 4);
    m_horizontalMetrics = u16(m_hhea, 34);
    // loca has one more entry than there are glyphs; hmtx has a full 4-byte record for the first
    // numberOfHMetrics glyphs and a 2-byte side bearing for each after them.
    const qint64 locaSize = qint64(m_glyphCount + 1) * (m_longOffsets ? 4 : 2);
    const qint64 hmtxSize = qint64(m_horizontalMetrics) * 4 + qint64(m_glyphCount - m_horizontalMetrics) * 2;
    if (m_unitsPerEm <= 0 || m_glyphCount == 0 || m_horizontalMetrics == 0
        || m_horizontalMetrics > m_glyphCount || m_loca.size() < locaSize || m_hmtx.size() < hmtxSize)
        return false;
    m_advances.resize(m_glyphCount);
    for (quint32 g = 0; g < m_glyphCount; ++g)
        m_advances[g] = u16(m_hmtx, 4 * qint64(std::min(g, m_horizontalMetrics - 1))) * 1000.0 / m_unitsPerEm;
    return true;
}

quint32 EmbeddedFont::glyphOffset(quint32 glyph, const QByteArray &glyf) const
{
    // Short loca entries hold half the offset. The result is clamped to the glyf size so a bad
    // entry gives an empty glyph instead of a read past the table.
    const quint32 at = m_longOffsets ? u32(m_loca, 4 * qint64(glyph)) : u16(m_loca, 2 * qint64(glyph)) * 2;
    return std::min<quint32>(at, static_cast<quint32>(glyf.size()));
}

std::vector<quint32> EmbeddedFont::usedGlyphs(const QByteArray &glyf) const
{
    std::vector<bool> kept = m_used;
    if (m_whole)
        kept.assign(kept.size(), true);
    std::vector<quint32> work;
    for (quint32 g = 0; g < kept.size(); ++g)
        if (kept[g])
            work.push_back(g);
    // Glyph 0 is always kept in the subset.
    kept[0] = true;
    // Depth-first walk through composite parts; a part is pushed only the first time it is marked,
    // so shared or looping references end.
    while (!work.empty()) {
        const quint32 g = work.back();
        work.pop_back();
        const quint32 from = glyphOffset(g, glyf), to = glyphOffset(g + 1, glyf);
        std::vector<quint32> parts;
        if (to > from)
            componentsOf(glyf.mid(from, to - from), parts);
        for (const quint32 part : parts)
            if (part < kept.size() && !kept[part]) {
                kept[part] = true;
                work.push_back(part);
            }
    }
    std::vector<quint32> glyphs;
    for (quint32 g = 0; g < kept.size(); ++g)
        if (kept[g])
            glyphs.push_back(g);
    return glyphs;
}

// The font program cut to the glyphs used: they keep their indexes, the glyphs
// between them are empty and those after the last are gone.
QByteArray EmbeddedFont::program(const std::vector<quint32> &glyphs, const QByteArray &glyf) const
{
    // The list comes sorted from usedGlyphs, so its last entry is the highest index kept.
    const quint32 count = glyphs.back() + 1;
    QByteArray outlines, loca;
    std::size_t next = 0;
    for (quint32 g = 0; g < count; ++g) {
        // A glyph that is not kept gets the same offset as the next, so its outline is empty and
        // every index stays in its place.
        append32(loca, static_cast<quint32>(outlines.size()));
        if (next < glyphs.size() && glyphs[next] == g) {
            ++next;
            const quint32 from = glyphOffset(g, glyf), to = glyphOffset(g + 1, glyf);
            if (to > from)
                outlines += glyf.mid(from, to - from);
            outlines.append((4 - outlines.size() % 4) % 4, '\0');
        }
    }
    append32(loca, static_cast<quint32>(outlines.size()));
    const quint32 metrics = std::min(m_horizontalMetrics, count);
    QByteArray head = m_head, hhea = m_hhea, maxp = m_maxp;
    // Clears the checksum adjustment for sfnt to fill, and switches to long loca offsets to match
    // the table built above.
    put32(head, 8, 0);
    put16(head, 50, 1);  // long offsets
    put16(hhea, 34, metrics);
    put16(maxp, 4, count);
    // The cut keeps the same layout: with 100 full records and 40 glyphs kept, 40 full records
    // remain, which is 160 bytes.
    const QByteArray hmtx = m_hmtx.left(4 * qint64(metrics) + 2 * qint64(count - metrics));
    // Sorted by tag; the instructions' tables only when the face has them.
    std::vector<Table> tables{{"cvt ", m_font.fontTable("cvt ")}, {"fpgm", m_font.fontTable("fpgm")},
        {"glyf", outlines}, {"head", head}, {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp},
        {"prep", m_font.fontTable("prep")}};
    // Removing tables keeps the tag order, which sfnt needs for its directory.
    std::erase_if(tables, [](const Table &t) { return t.data.isEmpty(); });
    return sfnt(std::move(tables));
}

QByteArray EmbeddedFont::postScriptName() const
{
    // The name table's PostScript name (id 6), as Windows (UTF-16) or Macintosh (ASCII) records give it.
    const QByteArray names = m_font.fontTable("name");
    const quint32 count = u16(names, 2), strings = u16(names, 4);
    for (quint32 i = 0; i < count; ++i) {
        // Name records start after a 6-byte header and are 12 bytes each: platform, encoding,
        // language, name id, length and offset from the string area.
        const qint64 r = 6 + 12 * qint64(i);
        const quint32 platform = u16(names, r), id = u16(names, r + 6);
        const quint32 length = u16(names, r + 8), offset = u16(names, r + 10);
        if (id != 6 || (platform != 3 && platform != 1))
            continue;
        const QByteArray raw = names.mid(strings + offset, length);
        QByteArray ascii;
        // Windows records are UTF-16 big-endian, so only the low byte of each code unit is kept.
        for (qsizetype at = platform == 3 ? 1 : 0; at < raw.size(); at += platform == 3 ? 2 : 1)
            ascii += raw[at];
        if (!ascii.isEmpty())
            return name(ascii);
    }
    // Only a face with TrueType tables gets here, never Qt's nameless last-resort engine.
    QString fallback = m_font.familyName() + u'-' + m_font.styleName();
    fallback.remove(u' ');
    return name(fallback.toLatin1());
}

QByteArray EmbeddedFont::widths(const std::vector<quint32> &glyphs) const
{
    QByteArray w = "[";
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Consecutive glyphs share one run: the glyphs 0, 3 and 4 give [0 [w0] 3 [w3 w4]].
        if (i == 0 || glyphs[i] != glyphs[i - 1] + 1) {
            if (i > 0)
                w += "] ";
            appendInt(w, glyphs[i]);
            w += " [";
        } else {
            w += ' ';
        }
        appendNumber(w, m_advances[glyphs[i]], 3);
    }
    return w + "]]";
}

QByteArray EmbeddedFont::toUnicode(const std::vector<quint32> &glyphs) const
{
    std::vector<std::pair<quint32, char32_t>> map;
    for (const quint32 g : glyphs)
        if (m_characters[g])
            map.emplace_back(g, m_characters[g]);
    QByteArray c = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Entries go in blocks of at most 100, the CMap limit for one beginbfchar section.
    for (std::size_t from = 0; from < map.size(); from += 100) {
        const std::size_t to = std::min(map.size(), from + 100);
        appendInt(c, static_cast<long long>(to - from));
        c += " beginbfchar\n";
        for (std::size_t i = from; i < to; ++i) {
            c += '<';
            appendHex4(c, map[i].first);
            c += "> <";
            const char32_t u = map[i].second;
            // Characters above the Basic Multilingual Plane are written as a surrogate pair:
            // U+1F600 gives D83D DE00.
            if (u > 0xFFFF) {
                appendHex4(c, 0xD800 + ((u - 0x10000) >> 10));
                appendHex4(c, 0xDC00 + ((u - 0x10000) & 0x3FF));
            } else {
                appendHex4(c, u);
            }
            c += ">\n";
        }
        c += "endbfchar\n";
    }
    return c + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray EmbeddedFont::descriptor(const QByteArray &baseName, int fontFile) const
{
    const double unit = 1000.0 / m_unitsPerEm;
    const QByteArray post = m_font.fontTable("post"), os2 = m_font.fontTable("OS/2");
    // The italic angle in post is a 16.16 fixed-point number.
    const double italicAngle = s16(post, 4) + u16(post, 6) / 65536.0;
    const double ascent = s16(m_hhea, 4) * unit;
    // sCapHeight exists only from OS/2 version 2 on; older faces use the ascent.
    const double capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? s16(os2, 88) * unit : ascent;
    QByteArray d = "<< /Type /FontDescriptor /FontName /" + baseName;
    // 32 marks the font as nonsymbolic; 64 is added when the face slants.
    appendInt(d += " /Flags ", 32 | (italicAngle != 0 ? 64 : 0));
    d += " /FontBBox [";
    // head holds xMin, yMin, xMax and yMax at these offsets.
    for (const int at : {36, 38, 40, 42}) {
        appendNumber(d, s16(m_head, at) * unit, 0);
        d += at < 42 ? " " : "]";
    }
    appendNumber(d += " /ItalicAngle ", italicAngle, 2);
    appendNumber(d += " /Ascent ", ascent, 0);
    appendNumber(d += " /Descent ", s16(m_hhea, 6) * unit, 0);
    appendNumber(d += " /CapHeight ", capHeight, 0);
    d += " /StemV 80 /FontFile2 ";
    appendInt(d, fontFile);
    return d + " 0 R >>";
}

void EmbeddedFont::write(ObjectWriter &writer) const
{
    const QByteArray glyf = m_font.fontTable("glyf");
    const std::vector<quint32> glyphs = usedGlyphs(glyf);
    // The subset's tag comes from the glyphs it holds, so the same pages give the same file.
    quint32 hash = 2166136261u;
    for (const quint32 g : glyphs)
        hash = (hash ^ g) * 16777619u;
    // The hash is written as six base-26 digits, each a letter A to Z.
    QByteArray tag(6, 'A');
    for (char &c : tag) {
        c = char('A' + hash % 26);
        hash /= 26;
    }
    // A face kept whole is not a subset, so it carries no tag prefix.
    const QByteArray baseName = m_whole ? postScriptName() : tag + '+' + postScriptName();
    // The object numbers are reserved first so each dictionary can refer to the objects written
    // after it.
    const int cidFont = writer.reserve(), descriptorId = writer.reserve();
    const int fontFile = writer.reserve(), unicode = writer.reserve();

    QByteArray type0 = "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName
        + " /Encoding /Identity-H /DescendantFonts [";
    appendInt(type0, cidFont);
    appendInt(type0 += " 0 R] /ToUnicode ", unicode);
    writer.write(m_objectId, type0 + " 0 R >>");

    QByteArray cid = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName
        + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    appendInt(cid, descriptorId);
    // With an Identity map, each code on the page is the glyph index itself; DW 0 gives zero width
    // to any glyph not listed in W.
    cid += " 0 R /CIDToGIDMap /Identity /DW 0 /W " + widths(glyphs) + " >>";
    writer.write(cidFont, cid);
    writer.write(descriptorId, descriptor(baseName, fontFile));

    const QByteArray file = program(glyphs, glyf);
    // Length1 is the size of the font file before compression.
    QByteArray fileDict = " /Filter /FlateDecode /Length1 ";
    appendInt(fileDict, file.size());
    writer.writeStream(fontFile, fileDict, deflate(file));
    writer.writeStream(unicode, " /Filter /FlateDecode", deflate(toUnicode(glyphs)));
}

}  // namespace report::pdf
