#include "report/pagemodel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace report {

namespace {

// Heap bytes of a string's buffer (none for a literal's static data).
std::size_t heapBytes(const QString &s)
{
    return s.capacity() > 0 ? sizeof(QArrayData) + static_cast<std::size_t>(s.capacity() + 1) * sizeof(QChar)
                            : 0;
}

// A QHash keeps two buckets per entry of capacity, in spans of 128 one-byte
// offsets plus a pointer, and its nodes in per-span arrays.
template <typename Hash> std::size_t hashBytes(const Hash &hash)
{
    using Node = QHashPrivate::Node<typename Hash::key_type, typename Hash::mapped_type>;
    const auto buckets = static_cast<std::size_t>(hash.capacity()) * 2;
    return buckets / 128 * (128 + 2 * sizeof(void *)) + static_cast<std::size_t>(hash.size()) * sizeof(Node);
}

template <typename T> std::size_t vectorBytes(const std::vector<T> &v)
{
    return v.capacity() * sizeof(T);
}

quint32 checkedIndex(std::size_t size)
{
    if (size >= std::numeric_limits<quint32>::max())
        throw std::length_error("relatório grande demais para a memória de páginas");
    return static_cast<quint32>(size);
}

}  // namespace

size_t qHash(const ItemStyle &style, size_t seed)
{
    return qHashMulti(seed, style.objectName, static_cast<int>(style.kind), static_cast<int>(style.align),
        style.outline, style.clip, style.font, style.image, style.widthPt, style.x, style.w, style.h,
        style.color.rgba());
}

TextTable::TextTable()
{
    m_texts.emplace_back();  // id 0: the empty text
}

quint32 TextTable::intern(QStringView text)
{
    if (text.isEmpty())
        return 0;
    if (const auto it = m_index.constFind(text); it != m_index.cend())
        return it.value();
    const quint32 id = checkedIndex(m_texts.size());
    const QStringView stored(store(text), text.size());
    m_texts.push_back(stored);
    m_index.insert(stored, id);
    return id;
}

const char16_t *TextTable::store(QStringView text)
{
    const qsizetype n = text.size();
    char16_t *at = nullptr;
    if (n > kBlockChars / 4) {
        // A long text gets a block of its own; the open block stays open.
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(n)));
        m_blockChars += static_cast<std::size_t>(n);
        at = m_blocks.back().get();
    } else {
        if (n > m_blockFree) {
            m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlockChars));
            m_blockChars += kBlockChars;
            m_open = m_blocks.back().get();
            m_blockFree = kBlockChars;
        }
        at = m_open + (kBlockChars - m_blockFree);
        m_blockFree -= n;
    }
    std::memcpy(at, text.utf16(), static_cast<std::size_t>(n) * sizeof(char16_t));
    return at;
}

void TextTable::clear()
{
    m_texts.resize(1);
    m_index.clear();
    if (m_open) {
        // Keep the open block (short texts only) for the next texts; long texts' blocks go.
        const auto open = std::find_if(
            m_blocks.begin(), m_blocks.end(), [this](const auto &block) { return block.get() == m_open; });
        std::unique_ptr<char16_t[]> kept = std::move(*open);
        m_blocks.clear();
        m_blocks.push_back(std::move(kept));
        m_blockChars = kBlockChars;
        m_blockFree = kBlockChars;
    } else {
        m_blocks.clear();
        m_blockChars = 0;
    }
}

std::size_t TextTable::approximateBytes() const
{
    return m_blockChars * sizeof(char16_t) + vectorBytes(m_blocks) + vectorBytes(m_texts)
        + hashBytes(m_index);
}

Page &PageModel::addPage()
{
    Page p;
    p.number = pageCount() + 1;
    m_pages.push_back(std::move(p));
    return m_pages.back();
}

void PageModel::releasePage(int index)
{
    Page &page = m_pages.at(static_cast<std::size_t>(index));
    if (page.released)
        return;
    std::vector<PageItem>().swap(page.items);
    std::vector<RowLink>().swap(page.links);
    page.released = true;
    if (++m_released == pageCount()) {
        m_texts.clear();
        std::vector<std::array<double, 4>>().swap(m_shapes);
    }
}

void PageModel::finishPage(int index)
{
    Page &page = m_pages.at(static_cast<std::size_t>(index));
    page.items.shrink_to_fit();
    page.links.shrink_to_fit();
}

quint32 PageModel::internLinkSource(const QString &pipeline)
{
    qsizetype i = m_linkSources.indexOf(pipeline);
    if (i < 0) {
        i = m_linkSources.size();
        m_linkSources.append(pipeline);
    }
    return static_cast<quint32>(i);
}

QString PageModel::linkSource(quint32 source) const
{
    return source < static_cast<quint32>(m_linkSources.size()) ? m_linkSources.at(source) : QString();
}

void PageModel::addLink(int pageIndex, const RowLink &link)
{
    if (link.endItem > link.firstItem)
        m_pages.at(static_cast<std::size_t>(pageIndex)).links.push_back(link);
}

QRectF PageModel::linkRect(int pageIndex, const RowLink &link) const
{
    const Page &p = page(pageIndex);
    QRectF area;
    for (quint32 i = link.firstItem; i < link.endItem && i < p.items.size(); ++i) {
        const PageItem &item = p.items[i];
        const QRectF r = style(item).kind == ItemStyle::Kind::Line ? QRectF(line(item).p1(), line(item).p2())
                                                                   : rect(item);
        area = area.united(r.normalized());
    }
    return area;
}

const RowLink *PageModel::linkAt(int pageIndex, QPointF mm) const
{
    for (const RowLink &link : page(pageIndex).links)
        if (linkRect(pageIndex, link).contains(mm))
            return &link;
    return nullptr;
}

quint32 PageModel::internStyle(const ItemStyle &style)
{
    if (const auto it = m_styleIndex.constFind(style); it != m_styleIndex.cend())
        return it.value();
    const quint32 id = checkedIndex(m_styles.size());
    m_styles.push_back(style);
    m_styleIndex.insert(style, id);
    return id;
}

PageItem PageModel::stored(const Primitive &item)
{
    using Kind = ItemStyle::Kind;
    const auto shape = [this](double a, double b, double c, double d) {
        const quint32 id = checkedIndex(m_shapes.size());
        m_shapes.push_back({a, b, c, d});
        return id;
    };
    if (const auto *t = std::get_if<TextRun>(&item)) {
        const QRectF &r = t->rect;
        return PageItem{r.y(), m_texts.intern(t->text),
            internStyle({Kind::Text, t->align, false, t->clip, t->font, -1, 0, r.x(), r.width(), r.height(),
                t->color, t->objectName})};
    }
    if (const auto *l = std::get_if<LineItem>(&item))
        return PageItem{l->from.y(), shape(l->from.x(), l->from.y(), l->to.x(), l->to.y()),
            internStyle({Kind::Line, Align::Left, false, false, 0, -1, l->widthPt, 0, 0, 0, l->color,
                l->objectName})};
    if (const auto *b = std::get_if<BoxItem>(&item)) {
        const QRectF &r = b->rect;
        return PageItem{r.y(), shape(r.x(), r.y(), r.width(), r.height()),
            internStyle(
                {Kind::Box, Align::Left, b->outline, false, 0, -1, 0, 0, 0, 0, b->fill, b->objectName})};
    }
    const auto &im = std::get<ImageItem>(item);
    const QRectF &r = im.rect;
    return PageItem{r.y(), shape(r.x(), r.y(), r.width(), r.height()),
        internStyle(
            {Kind::Image, Align::Left, false, false, 0, im.image, 0, 0, 0, 0, QColor(), im.objectName})};
}

QRectF PageModel::rect(const PageItem &item) const
{
    const ItemStyle &s = style(item);
    if (s.kind == ItemStyle::Kind::Text)
        return QRectF(s.x, item.y, s.w, s.h);
    const auto &[a, b, c, d] = m_shapes[item.ref];
    return s.kind == ItemStyle::Kind::Line ? QRectF(QPointF(a, b), QPointF(c, d)).normalized()
                                           : QRectF(a, b, c, d);
}

QLineF PageModel::line(const PageItem &item) const
{
    const auto &[a, b, c, d] = m_shapes[item.ref];
    return QLineF(a, b, c, d);
}

void PageModel::add(int pageIndex, const Primitive &item)
{
    const PageItem stored = this->stored(item);
    m_pages.at(static_cast<std::size_t>(pageIndex)).items.push_back(stored);
}

Primitive PageModel::item(int pageIndex, std::size_t index) const
{
    using Kind = ItemStyle::Kind;
    const PageItem &i = page(pageIndex).items.at(index);
    const ItemStyle &s = style(i);
    switch (s.kind) {
    case Kind::Text:
        return TextRun{s.objectName, text(i).toString(), s.font, rect(i), s.align, s.color, s.clip};
    case Kind::Line:
        return LineItem{s.objectName, line(i).p1(), line(i).p2(), s.widthPt, s.color};
    case Kind::Box:
        return BoxItem{s.objectName, rect(i), s.color, s.outline};
    case Kind::Image:
        break;
    }
    return ImageItem{s.objectName, rect(i), s.image};
}

std::vector<Primitive> PageModel::items(int pageIndex) const
{
    std::vector<Primitive> out;
    const std::size_t n = page(pageIndex).items.size();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(item(pageIndex, i));
    return out;
}

void PageModel::setText(int pageIndex, std::size_t index, QStringView text)
{
    PageItem &i = m_pages.at(static_cast<std::size_t>(pageIndex)).items.at(index);
    if (style(i).kind != ItemStyle::Kind::Text)
        throw std::logic_error("setText on a primitive that is not a text");
    i.ref = m_texts.intern(text);
}

int PageModel::internFont(const FontSpec &resolved)
{
    auto it = std::find(m_fonts.begin(), m_fonts.end(), resolved);
    if (it != m_fonts.end())
        return static_cast<int>(it - m_fonts.begin());
    m_fonts.push_back(resolved);
    return static_cast<int>(m_fonts.size()) - 1;
}

int PageModel::internImage(const QImage &image)
{
    const qint64 key = image.cacheKey();
    auto it = std::find(m_imageKeys.begin(), m_imageKeys.end(), key);
    if (it != m_imageKeys.end())
        return static_cast<int>(it - m_imageKeys.begin());
    m_imageKeys.push_back(key);
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

QString PageModel::pageBreaksText() const
{
    QString out;
    for (const auto &b : m_breaks) {
        out += QStringLiteral("%1;%2;%3;%4;%5\n")
                   .arg(b.page)
                   .arg(b.band)
                   .arg(b.row)
                   .arg(QString::number(b.yMm, 'f', 1))
                   .arg(b.reason);
    }
    return out;
}

std::vector<TextRun> PageModel::texts(int pageIndex) const
{
    std::vector<TextRun> out;
    const auto &items = page(pageIndex).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (style(items[i]).kind == ItemStyle::Kind::Text)
            out.push_back(std::get<TextRun>(item(pageIndex, i)));
    std::stable_sort(out.begin(), out.end(), [](const TextRun &a, const TextRun &b) {
        if (qAbs(a.rect.top() - b.rect.top()) > 0.05)
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    return out;
}

std::vector<TextRun> PageModel::textsOf(int pageIndex, const QString &objectName) const
{
    std::vector<TextRun> out;
    const auto &items = page(pageIndex).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (const ItemStyle &s = style(items[i]);
            s.kind == ItemStyle::Kind::Text && s.objectName == objectName)
            out.push_back(std::get<TextRun>(item(pageIndex, i)));
    return out;
}

std::size_t PageModel::approximateBytes() const
{
    std::size_t bytes = sizeof(*this) + heapBytes(m_documentName) + vectorBytes(m_pages);
    for (const auto &p : m_pages)
        bytes += vectorBytes(p.items) + vectorBytes(p.links);
    bytes += static_cast<std::size_t>(m_linkSources.size()) * sizeof(QString);
    for (const auto &s : m_linkSources)
        bytes += heapBytes(s);
    bytes += vectorBytes(m_styles) + hashBytes(m_styleIndex);
    for (const auto &s : m_styles)
        bytes += heapBytes(s.objectName);
    bytes += m_texts.approximateBytes() + vectorBytes(m_shapes);
    bytes += vectorBytes(m_fonts) + vectorBytes(m_imageKeys) + vectorBytes(m_images);
    for (const auto &f : m_fonts)
        bytes += heapBytes(f.family);
    for (const auto &img : m_images)
        bytes += static_cast<std::size_t>(img.sizeInBytes());
    bytes += vectorBytes(m_breaks);
    for (const auto &b : m_breaks)
        bytes += heapBytes(b.band) + heapBytes(b.reason);
    return bytes;
}

}  // namespace report
