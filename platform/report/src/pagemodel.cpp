#include "report/pagemodel.h"

#include <algorithm>

namespace report {

Page &PageModel::addPage()
{
    Page p;
    p.number = pageCount() + 1;
    m_pages.push_back(std::move(p));
    return m_pages.back();
}

void PageModel::releasePage(int index)
{
    std::vector<Primitive>().swap(page(index).items);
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

std::vector<const TextRun *> PageModel::texts(int pageIndex) const
{
    std::vector<const TextRun *> out;
    for (const auto &item : page(pageIndex).items)
        if (const auto *t = std::get_if<TextRun>(&item))
            out.push_back(t);
    std::stable_sort(out.begin(), out.end(), [](const TextRun *a, const TextRun *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.05)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return out;
}

std::vector<const TextRun *> PageModel::textsOf(int pageIndex, const QString &objectName) const
{
    std::vector<const TextRun *> out;
    for (const auto &item : page(pageIndex).items)
        if (const auto *t = std::get_if<TextRun>(&item); t && t->objectName == objectName)
            out.push_back(t);
    return out;
}

std::size_t PageModel::approximateBytes() const
{
    std::size_t bytes = sizeof(*this);
    for (const auto &p : m_pages) {
        bytes += sizeof(Page) + p.items.capacity() * sizeof(Primitive);
        for (const auto &item : p.items)
            if (const auto *t = std::get_if<TextRun>(&item))
                bytes += static_cast<std::size_t>(t->text.capacity()) * sizeof(QChar) + 24;
    }
    for (const auto &img : m_images)
        bytes += static_cast<std::size_t>(img.sizeInBytes());
    return bytes;
}

}  // namespace report
