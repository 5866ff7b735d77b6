// The page model's stored form: what goes in comes back, texts and styles are
// kept once, and the size it reports is what it holds.
#include "report/pagemodel.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Positions come back as the very doubles that went in.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

}  // namespace

TEST(PageModelStorage, EveryKindOfPrimitiveComesBackAsItWent)
{
    PageModel m;
    const int font = m.internFont(FontSpec{QStringLiteral("Liberation Sans"), 7.5, true, false});
    m.addPage();
    const std::vector<Primitive> in{
        TextRun{"txtPeso", QStringLiteral("1.234,567"), font, QRectF(109.0, 62.35, 14.6, 3.1), Align::Right,
            QColor(10, 20, 30)},
        TextRun{"lblVazio", QString(), font, QRectF(0, 0, 5, 3), Align::Center, Qt::black},
        TextRun{"txtDescricao", QStringLiteral("PICANHA MATURADA"), font, QRectF(20, 62.35, 12, 3.1),
            Align::Left, Qt::black, true},
        LineItem{"linCab", QPointF(185.2, 43.9), QPointF(0.001, 43.9), 0.5, Qt::red},
        LineItem{"linVertical", QPointF(10, 20), QPointF(10, 280.25), 1.25, Qt::black},
        BoxItem{"boxCinza", QRectF(-2.5, 50, 185.2, 7.7), QColor(239, 239, 239), true},
        ImageItem{"imgLogo", QRectF(2.1, 2.1, 47.9, 16.1), -1},
    };
    for (const Primitive &p : in)
        m.add(0, p);
    const std::vector<Primitive> out = m.items(0);
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(out[i].index(), in[i].index()) << "item " << i;
        if (const auto *t = std::get_if<TextRun>(&in[i])) {
            const auto &o = std::get<TextRun>(out[i]);
            EXPECT_EQ(o.objectName, t->objectName);
            EXPECT_EQ(o.text, t->text);
            EXPECT_EQ(o.font, t->font);
            EXPECT_TRUE(sameRect(o.rect, t->rect)) << "item " << i;
            EXPECT_EQ(o.align, t->align);
            EXPECT_EQ(o.color, t->color);
            EXPECT_EQ(o.clip, t->clip) << "item " << i;
        } else if (const auto *l = std::get_if<LineItem>(&in[i])) {
            const auto &o = std::get<LineItem>(out[i]);
            EXPECT_EQ(o.objectName, l->objectName);
            EXPECT_TRUE(o.from.x() == l->from.x() && o.from.y() == l->from.y()) << "item " << i;
            EXPECT_TRUE(o.to.x() == l->to.x() && o.to.y() == l->to.y()) << "item " << i;
            EXPECT_EQ(o.widthPt, l->widthPt);
            EXPECT_EQ(o.color, l->color);
        } else if (const auto *b = std::get_if<BoxItem>(&in[i])) {
            const auto &o = std::get<BoxItem>(out[i]);
            EXPECT_EQ(o.objectName, b->objectName);
            EXPECT_TRUE(sameRect(o.rect, b->rect));
            EXPECT_EQ(o.fill, b->fill);
            EXPECT_EQ(o.outline, b->outline);
        } else {
            const auto &o = std::get<ImageItem>(out[i]);
            EXPECT_EQ(o.objectName, "imgLogo");
            EXPECT_TRUE(sameRect(o.rect, std::get<ImageItem>(in[i]).rect));
            EXPECT_EQ(o.image, -1);
        }
    }
}

TEST(PageModelStorage, SetTextReplacesOneTextOnly)
{
    PageModel m;
    m.addPage();
    m.addPage();
    const TextRun number{"varPagina", QStringLiteral("1"), 0, QRectF(160, 280, 21, 3.7), Align::Right};
    m.add(0, number);
    m.add(1, number);
    m.add(1, LineItem{"linRodape", QPointF(0, 279), QPointF(185, 279)});
    m.setText(0, 0, u"1 / 2");
    EXPECT_EQ(m.texts(0).front().text, QStringLiteral("1 / 2"));
    EXPECT_EQ(m.texts(1).front().text, QStringLiteral("1"));
    EXPECT_THROW(m.setText(1, 1, u"x"), std::logic_error);
}

// A page header printed on every page costs its text once; a text that
// differs on every page costs one copy per page.
TEST(PageModelStorage, RepeatedTextsAreKeptOnce)
{
    const QString header
        = QStringLiteral("Rastreabilidade - Síntese de Produção (Desossa), linha 3 - DESOSSA");
    PageModel same, different;
    constexpr int kPages = 2000;
    for (int p = 0; p < kPages; ++p) {
        for (PageModel *m : {&same, &different}) {
            m->addPage();
            const QString text = m == &same ? header : header + QString::number(p);
            m->add(p, TextRun{"txtProcesso", text, 0, QRectF(53.4, 3.4, 131.2, 5.8), Align::Right});
            m->finishPage(p);
        }
    }
    const auto copies = static_cast<std::size_t>(kPages - 1) * static_cast<std::size_t>(header.size()) * 2;
    EXPECT_GT(different.approximateBytes() - same.approximateBytes(), copies);
    // Each page of the first holds little more than its one stored item.
    EXPECT_LT(same.approximateBytes(), kPages * (sizeof(Page) + sizeof(PageItem) + 16) + 64 * 1024);
}

// A report written page by page: texts stay while a page still holds them,
// and go once every page is out; the next page stores its texts afresh.
TEST(PageModelStorage, ReleasingEveryPageLetsTheTextsGo)
{
    PageModel m;
    const auto addPageOfTexts = [&m](int seed) {
        const int p = m.addPage().number - 1;
        for (int i = 0; i < 200; ++i)
            m.add(
                p, TextRun{"txtPeso", QStringLiteral("%1 kg").arg(seed * 1000 + i), 0, QRectF(0, i, 20, 3)});
        m.finishPage(p);
        return p;
    };
    addPageOfTexts(1);
    const std::size_t onePage = m.approximateBytes();
    m.releasePage(addPageOfTexts(2) - 1);
    EXPECT_EQ(m.texts(1).front().text, QStringLiteral("2000 kg"));
    EXPECT_GT(m.approximateBytes(), onePage) << "page 2 still needs its texts";
    m.releasePage(1);
    EXPECT_LT(m.approximateBytes(), onePage);
    const int third = addPageOfTexts(3);
    EXPECT_EQ(m.texts(third).back().text, QStringLiteral("3199 kg"));
    EXPECT_EQ(m.page(0).number, 1);
    EXPECT_TRUE(m.page(0).items.empty());
}
