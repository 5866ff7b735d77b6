#include "report/textlayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

namespace report {

QString resolveFamily(const QString& family)
{
    // Metric-compatible families: texts measured for the originals fit the same boxes.
    static const QHash<QString, QString> map{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return map.value(family.trimmed().toLower(), family);
}

FontSpec resolveFont(const FontSpec& requested)
{
    FontSpec f = requested;
    f.family = resolveFamily(requested.family);
    return f;
}

struct TextEngine::Impl {
    // Layouts are made for a fixed 72 dpi device with fonts ten times their
    // size: one layout pixel is 0.1 pt on paper, whatever the output device.
    QImage device;
    std::unordered_map<QString, std::unique_ptr<QTextLayout>> cache;
    QHash<QString, QFont> fonts;
    QHash<QString, std::pair<double, double>> metrics;   // height, ascent in mm

    Impl() : device(1, 1, QImage::Format_ARGB32)
    {
        device.setDotsPerMeterX(2835);   // 72 dpi
        device.setDotsPerMeterY(2835);
    }

    static QString fontKey(const FontSpec& f)
    {
        return QStringLiteral("%1|%2|%3%4").arg(f.family).arg(f.pointSize).arg(f.bold ? 'b' : '-').arg(f.italic ? 'i' : '-');
    }

    QFont font(const FontSpec& f)
    {
        const QString key = fontKey(f);
        auto it = fonts.find(key);
        if (it != fonts.end())
            return *it;
        QFont qf(f.family);
        qf.setPointSizeF(f.pointSize * 10.0);
        qf.setBold(f.bold);
        qf.setItalic(f.italic);
        qf.setHintingPreference(QFont::PreferNoHinting);
        qf.setKerning(true);
        QFont resolved(qf, &device);
        fonts.insert(key, resolved);
        return resolved;
    }

    static QTextOption option(QTextOption::WrapMode wrap)
    {
        QTextOption o;
        o.setUseDesignMetrics(true);
        o.setWrapMode(wrap);
        return o;
    }

    QTextLayout& line(const QString& text, const FontSpec& f)
    {
        QString key = fontKey(f);
        key += QChar(0x1f);
        key += text;
        auto it = cache.find(key);
        if (it != cache.end())
            return *it->second;
        if (cache.size() > 50000)
            cache.clear();
        auto layout = std::make_unique<QTextLayout>(text, font(f), &device);
        layout->setTextOption(option(QTextOption::NoWrap));
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine l = layout->createLine();
        if (l.isValid()) {
            l.setLineWidth(1.0e7);
            l.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        auto& ref = *layout;
        cache.emplace(std::move(key), std::move(layout));
        return ref;
    }
};

TextEngine::TextEngine() = default;
TextEngine::~TextEngine() = default;

namespace {
void dropEngineState()
{
    TextEngine::instance().clearCache();
}
} // namespace

TextEngine& TextEngine::instance()
{
    // The cache of shaped lines is shared by every report; fonts and layouts
    // are dropped while the application still lives (see impl()).
    static TextEngine engine;
    return engine;
}

TextEngine::Impl& TextEngine::impl()
{
    if (!d) {
        d = std::make_unique<Impl>();
        qAddPostRoutine(dropEngineState);
    }
    return *d;
}

void TextEngine::clearCache()
{
    d.reset();
}

QFont TextEngine::layoutFont(const FontSpec& resolved)
{
    return impl().font(resolved);
}

double TextEngine::widthMm(const QString& text, const FontSpec& resolved)
{
    if (text.isEmpty())
        return 0;
    QTextLayout& l = impl().line(text, resolved);
    return l.lineCount() ? l.lineAt(0).naturalTextWidth() * kLayoutUnitMm : 0;
}

std::pair<double, double> TextEngine::metrics(const FontSpec& resolved)
{
    Impl& d = impl();
    const QString key = Impl::fontKey(resolved);
    auto it = d.metrics.find(key);
    if (it == d.metrics.end()) {
        const QFontMetricsF fm(d.font(resolved), &d.device);
        it = d.metrics.insert(key, {fm.height() * kLayoutUnitMm, fm.ascent() * kLayoutUnitMm});
    }
    return *it;
}

double TextEngine::lineHeightMm(const FontSpec& resolved)
{
    return metrics(resolved).first;
}

double TextEngine::ascentMm(const FontSpec& resolved)
{
    return metrics(resolved).second;
}

std::vector<QString> TextEngine::wrap(const QString& text, const FontSpec& resolved, double widthMm)
{
    std::vector<QString> out;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    const QStringList paragraphs = normalized.split(u'\n');
    const double width = widthMm / kLayoutUnitMm;
    const QFont f = impl().font(resolved);
    for (const QString& para : paragraphs) {
        if (para.trimmed().isEmpty()) {
            out.emplace_back();
            continue;
        }
        QTextLayout layout(para, f, &impl().device);
        layout.setTextOption(Impl::option(QTextOption::WrapAtWordBoundaryOrAnywhere));
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(width);
            QString piece = para.mid(l.textStart(), l.textLength());
            while (piece.endsWith(u' '))
                piece.chop(1);
            out.push_back(piece);
        }
        layout.endLayout();
    }
    return out;
}

double TextEngine::cursorXMm(const QString& text, const FontSpec& resolved, int position)
{
    if (text.isEmpty())
        return 0;
    QTextLayout& l = impl().line(text, resolved);
    return l.lineCount() ? l.lineAt(0).cursorToX(position) * kLayoutUnitMm : 0;
}

void TextEngine::draw(QPainter& painter, const TextRun& run, const FontSpec& resolved)
{
    if (run.text.isEmpty())
        return;
    QTextLayout& l = impl().line(run.text, resolved);
    if (!l.lineCount())
        return;
    const double w = l.lineAt(0).naturalTextWidth() * kLayoutUnitMm;
    double x = run.rect.left();
    if (run.align == Align::Right)
        x = run.rect.right() - w;
    else if (run.align == Align::Center)
        x = run.rect.left() + (run.rect.width() - w) / 2.0;
    painter.save();
    painter.setPen(run.color);
    painter.translate(x, run.rect.top());
    painter.scale(kLayoutUnitMm, kLayoutUnitMm);
    l.draw(&painter, QPointF(0, 0));
    painter.restore();
}

} // namespace report
