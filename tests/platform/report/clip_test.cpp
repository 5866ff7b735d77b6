// Data texts of fixed width keep to their box when their text is wider: the
// page model flags them and keeps the text whole, and the painted page shows
// no ink of them outside the box. Everything else prints whole.

#include "model_helpers.h"
#include "sample_report.h"

#include "report/render.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace report;
using testutil::firstRun;

namespace {

constexpr double kMargin = 12.7;
const QString kWide = QStringLiteral("MATURADO A VÁCUO EM CÂMARA FRIA");

struct ClipCase {
    const char *object;
    bool clip;
};

class ClipFlag : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipFlag, OnlyFixedWidthDataTextsKeepToTheirBox)
{
    auto s = sample::makeWideTextsReport(kWide);
    s->report->generate();
    const auto run = firstRun(*s->report->pages(), 0, QString::fromLatin1(GetParam().object));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->clip, GetParam().clip);
}

INSTANTIATE_TEST_SUITE_P(Objects, ClipFlag,
    ::testing::Values(ClipCase{"txtEsquerda", true}, ClipCase{"txtDireita", true},
        ClipCase{"txtCentro", true}, ClipCase{"txtAutomatico", false}, ClipCase{"lblLongo", false},
        ClipCase{"memLongo", false}, ClipCase{"totValor", false}, ClipCase{"varPagina", false}),
    [](const auto &info) { return std::string(info.param.object); });

TEST(ClipFlag, TheClippedTextIsKeptWholeInItsBox)
{
    auto s = sample::makeWideTextsReport(kWide);
    s->report->generate();
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringList{"txtEsquerda", "txtDireita", "txtCentro"}[i];
        const auto run = firstRun(*s->report->pages(), 0, name);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->text, kWide);  // what find and the tests read
        EXPECT_NEAR(run->rect.left(), kMargin + sample::kWideTextBoxes[i], 1e-9) << qPrintable(name);
        EXPECT_NEAR(run->rect.width(), sample::kWideTextBoxWidth, 1e-9) << qPrintable(name);
    }
}

// The page painted at 10 pixels a millimetre.
class PaintedPage : public ::testing::Test {
protected:
    static constexpr double kPxPerMm = 10;
    void SetUp() override
    {
        auto s = sample::makeWideTextsReport(kWide);
        s->report->generate();
        const PageModel &m = *s->report->pages();
        image = QImage(qRound(m.paperSize().width() * kPxPerMm), qRound(m.paperSize().height() * kPxPerMm),
            QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(kPxPerMm, kPxPerMm);
        paintPage(p, m, 0);
    }
    // Whether any pixel between the two x positions (mm) of the band's line
    // that starts `top` mm below the band is darker than mid grey.
    bool inkBetween(double fromMm, double toMm, double top) const
    {
        const int y0 = qRound((kMargin + top) * kPxPerMm), y1 = qRound((kMargin + top + 4) * kPxPerMm);
        for (int x = qRound(fromMm * kPxPerMm); x < qRound(toMm * kPxPerMm); ++x)
            for (int y = y0; y < y1; ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
    QImage image;
};

TEST_F(PaintedPage, FixedDataTextsShowInkOnlyInsideTheirBoxes)
{
    const double w = sample::kWideTextBoxWidth, px = 1 / kPxPerMm;
    double outsideFrom = 0;
    for (const double left : sample::kWideTextBoxes) {
        const double l = kMargin + left;
        EXPECT_FALSE(inkBetween(outsideFrom, l - px, 0)) << "left of the box at " << left;
        EXPECT_TRUE(inkBetween(l, l + w, 0)) << "in the box at " << left;
        outsideFrom = l + w + px;
    }
    EXPECT_FALSE(inkBetween(outsideFrom, 210, 0)) << "right of the last box";
}

TEST_F(PaintedPage, AutoSizingTextsCaptionsAndMemosPrintWhole)
{
    const double right = kMargin + sample::kWideTextBoxWidth;
    EXPECT_TRUE(inkBetween(right + 5, right + 20, 6)) << "auto-sizing data text";
    EXPECT_TRUE(inkBetween(right + 5, right + 20, 12)) << "caption";
    EXPECT_TRUE(inkBetween(kMargin + 60, kMargin + 80, 16)) << "memo, on its second line";
}

}  // namespace
