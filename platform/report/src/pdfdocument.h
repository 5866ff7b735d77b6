#pragma once
// A PDF document written page by page from the page model: each page's
// content is made of the model's primitives directly (a line of text is one
// text-showing operation with its kerning, not a placement per glyph), the
// fonts are embedded as subsets at the end, and pictures once each.

#include "pdffont.h"
#include "pdfsyntax.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace report {

class PageModel;

namespace pdf {

class Document {
public:
    Document(OutputFile &file, QSizeF paperMm, const QString &title);
    // The title goes into the file when it is finished.
    void setTitle(const QString &title) { m_title = title; }
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    void addPage(const PageModel &pages, int pageIndex);
    // Fonts, page tree and cross-references; one blank page when none was added.
    void finish();

    // For the page content: the resources it names (index into the lists).
    EmbeddedFont &font(const QRawFont &raw, int &index);
    // The resource name of the invisible font that carries the text of words drawn as shapes.
    QByteArray invisibleFont();
    int image(const QImage &image);

private:
    void writePage(const QByteArray &content);
    void writeInvisibleFont();

    ObjectWriter m_writer;
    QSizeF m_paperPt;
    QString m_title;
    int m_pagesId = 0;
    int m_resourcesId = 0;
    int m_invisibleId = 0;
    std::vector<int> m_pageIds;
    std::vector<std::unique_ptr<EmbeddedFont>> m_fonts;  // one a face
    std::vector<std::pair<QRawFont, int>> m_engines;     // a face at a size, its font
    int m_lastFont = -1;                                 // into m_engines
    std::vector<std::pair<qint64, int>> m_images;        // picture's cache key, object number
};

}  // namespace pdf
}  // namespace report
