#pragma once
// A TrueType font embedded in a PDF as a subset: the glyphs the pages used
// keep their own indexes (CIDs are glyph indexes), with their widths and the
// characters they stand for, so readers extract the text.

#include <QByteArray>
#include <QRawFont>

#include <vector>

namespace report::pdf {

class ObjectWriter;

class EmbeddedFont {
public:
    explicit EmbeddedFont(const QRawFont &font);

    const QRawFont &rawFont() const { return m_font; }
    // False for a font without TrueType outlines, or one whose licence bars
    // embedding (OS/2 fsType: restricted, bitmaps only): its glyphs are drawn as shapes instead.
    bool embeddable() const { return m_embeddable; }
    // A face whose licence allows no subset (fsType) is embedded whole.
    bool whole() const { return m_whole; }
    int objectId() const { return m_objectId; }
    void setObjectId(int id) { m_objectId = id; }

    // Advance width in thousandths of the em, as the file's widths give it.
    double advance(quint32 glyph) const { return glyph < m_advances.size() ? m_advances[glyph] : 0; }
    void use(quint32 glyph, char32_t character)
    {
        if (glyph >= m_used.size())
            return;
        m_used[glyph] = true;
        if (character && !m_characters[glyph])
            m_characters[glyph] = character;
    }

    // The font's objects: the composite font at objectId() and what it refers to.
    void write(ObjectWriter &writer) const;

private:
    bool load();
    quint32 glyphOffset(quint32 glyph, const QByteArray &glyf) const;
    std::vector<quint32> usedGlyphs(
        const QByteArray &glyf) const;  // with the parts of composite glyphs, and glyph 0
    QByteArray program(const std::vector<quint32> &glyphs, const QByteArray &glyf) const;
    QByteArray postScriptName() const;
    QByteArray descriptor(const QByteArray &baseName, int fontFile) const;
    QByteArray widths(const std::vector<quint32> &glyphs) const;
    QByteArray toUnicode(const std::vector<quint32> &glyphs) const;

    QRawFont m_font;
    bool m_embeddable = false;
    bool m_whole = false;
    int m_objectId = 0;
    // The glyph outlines are read again only when the subset is written: a report
    // keeps four faces open, and their outlines are the larger part of each.
    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca;
    int m_unitsPerEm = 1000;
    quint32 m_glyphCount = 0;
    quint32 m_horizontalMetrics = 0;
    bool m_longOffsets = false;
    std::vector<double> m_advances;
    std::vector<bool> m_used;
    std::vector<char32_t> m_characters;
};

}  // namespace report::pdf
