// TNumEdit on a real widget: typing through QTest key events, focus enter and
// leave, the range check, clicks and the formatted display. The boxes sit in
// a Brazilian window (a comma separates the decimals) unless a test says
// otherwise; one test types in the regional settings the suite runs under.
#include "forms/NumEdit.h"

#include "typing_cases.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

// A window with the box under test between two plain edits, shown and active.
struct BoxWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *before = new QLineEdit(window.get());
    TNumEdit *box = new TNumEdit(window.get());
    QLineEdit *after = new QLineEdit(window.get());
    int beeps = 0;

    explicit BoxWindow(const QLocale &locale = kBrazil)
    {
        window->setLocale(locale);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        box->setFixedWidth(160);
        box->setBeepHook([this] { ++beeps; });
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        before->setFocus();
    }

    void focusBox()
    {
        box->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(box->hasFocus());
    }
};

void typeKey(QWidget *w, char k)
{
    switch (k) {
    case '\b':
        QTest::keyClick(w, Qt::Key_Backspace);
        break;
    case '\x03':
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        break;
    default:
        QTest::keyClick(w, k);
    }
}

class NumEditTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(NumEditTyping, TextCaretAndBeep)
{
    const TypingCase &c = GetParam();
    BoxWindow w;
    w.box->SetDecimals(static_cast<quint8>(c.decimals));
    w.focusBox();
    w.box->setText(QString::fromUtf8(c.text));
    if (c.selLength > 0)
        w.box->setSelection(c.selStart, c.selLength);
    else
        w.box->setCursorPosition(c.selStart);
    for (const char *k = c.keys; *k; ++k)
        typeKey(w.box, *k);
    EXPECT_EQ(w.box->text(), QString::fromUtf8(c.expectText));
    EXPECT_EQ(w.box->cursorPosition(), c.expectCaret);
    EXPECT_FALSE(w.box->hasSelectedText());
    EXPECT_EQ(w.beeps, c.expectBeeps);
}

INSTANTIATE_TEST_SUITE_P(TNumEdit, NumEditTyping, ::testing::ValuesIn(kTypingCases),
    [](const auto &info) { return std::string(info.param.name); });

// The user's own separator: a comma on a Brazilian workstation and where no
// regional settings are chosen, a full stop under en_US. Typed with either key,
// the text reads as the same number, whatever the C library's LC_NUMERIC.
TEST(TNumEdit, TypesShowsAndReadsInTheRegionalSettings)
{
    BoxWindow w(QLocale{});
    const QString point = QLocale().decimalPoint();
    w.focusBox();
    w.box->setText(QString());
    for (const char *keys : {"12.5", "12,5"}) {
        w.box->selectAll();
        for (const char *k = keys; *k; ++k)
            typeKey(w.box, *k);
        EXPECT_EQ(w.box->text(), QStringLiteral("12") + point + QStringLiteral("5")) << keys;
        EXPECT_EQ(w.box->Value(), 12.5) << keys;
    }
    w.after->setFocus();
    EXPECT_EQ(w.box->DisplayText(), QLocale().toString(12.5, 'f', 2));
    if (QLocale::system().language() == QLocale::C || QLocale::system().name() == QLatin1String("pt_BR")) {
        EXPECT_EQ(w.box->DisplayText(), QStringLiteral("12,50"));
    }
}

TEST(TNumEdit, Defaults)
{
    TNumEdit box;
    EXPECT_EQ(box.Decimals(), 2);
    EXPECT_EQ(box.Alignment(), Qt::AlignRight);
    EXPECT_TRUE(box.ShowSeparator());
    EXPECT_EQ(box.MinValue(), 0);
    EXPECT_EQ(box.MaxValue(), 0);
    EXPECT_EQ(box.Value(), 0);
    EXPECT_FALSE(box.OnOutOfRange);
}

TEST(TNumEdit, ValueAndDecimalsRewriteTheTextInFixedFormat)
{
    TNumEdit box;
    box.setLocale(kBrazil);
    box.SetValue(1234.5);
    EXPECT_EQ(box.text(), "1234,50");
    box.SetDecimals(3);
    EXPECT_EQ(box.text(), "1234,500");
    box.SetDecimals(0);
    EXPECT_EQ(box.text(), "1235");
    box.setText("1.234.567");
    EXPECT_EQ(box.Value(), 1234567);
}

TEST(TNumEdit, EnteringShowsFixedTextAllSelectedAndRunsEnterEvent)
{
    BoxWindow w;
    w.box->setText("1.234,5");
    QString seenAtEnter;
    w.box->OnEnter = [&](QObject *sender) {
        EXPECT_EQ(sender, w.box);
        seenAtEnter = w.box->text();
    };
    QTest::keyClick(w.before, Qt::Key_Tab);
    ASSERT_TRUE(w.box->hasFocus());
    EXPECT_EQ(seenAtEnter, "1234,50");
    EXPECT_EQ(w.box->selectedText(), "1234,50");
}

TEST(TNumEdit, KeyPressEventSeesTheCharacterAsTyped)
{
    BoxWindow w;
    w.focusBox();
    w.box->setText("1");
    w.box->setCursorPosition(1);
    QChar seen;
    w.box->OnKeyPress = [&](QObject *, QChar &key) { seen = key; };
    QTest::keyClick(w.box, '.');
    EXPECT_EQ(seen, QChar(u'.'));
    EXPECT_EQ(w.box->text(), "1,");
}

TEST(TNumEdit, KeyPressEventMayReplaceTheCharacter)
{
    BoxWindow w;
    w.focusBox();
    w.box->setText("");
    w.box->OnKeyPress = [&](QObject *, QChar &key) {
        if (key == u'x')
            key = u'7';
    };
    QTest::keyClick(w.box, 'x');
    EXPECT_EQ(w.box->text(), "7");
    EXPECT_EQ(w.beeps, 0);
}

struct DisplayCase {
    const char *name;
    int decimals;
    bool showSeparator;
    Qt::Alignment alignment;
    double value;
    const char *shown;
};

class NumEditDisplay : public ::testing::TestWithParam<DisplayCase> {};

// The product-code box and the page box of the windows built on this one.
TEST_P(NumEditDisplay, UnfocusedBoxDrawsTheFormattedValue)
{
    const DisplayCase &c = GetParam();
    BoxWindow w;
    w.box->SetDecimals(static_cast<quint8>(c.decimals));
    w.box->SetShowSeparator(c.showSeparator);
    w.box->SetAlignment(c.alignment);
    w.box->SetValue(c.value);
    ASSERT_FALSE(w.box->hasFocus());
    EXPECT_EQ(w.box->DisplayText(), QString::fromUtf8(c.shown));
    EXPECT_FALSE(w.box->grab().isNull());
    w.focusBox();
    EXPECT_EQ(w.box->text(), w.box->rules().formatFixed(c.value));
}

INSTANTIATE_TEST_SUITE_P(TNumEdit, NumEditDisplay,
    ::testing::Values(DisplayCase{"ProductCode", 0, false, Qt::AlignRight, 1234, "1234"},
        DisplayCase{"PageNumber", 0, true, Qt::AlignHCenter, 1234, "1.234"},
        DisplayCase{"Amount", 2, true, Qt::AlignLeft, -1234567.5, "-1.234.567,50"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TNumEdit, WritingWhileFocusedSelectsTheWholeText)
{
    BoxWindow w;
    w.focusBox();
    w.box->setCursorPosition(0);
    w.box->SetValue(42);
    EXPECT_EQ(w.box->selectedText(), "42,00");
    w.box->setCursorPosition(0);
    w.box->SetDecimals(1);
    EXPECT_EQ(w.box->selectedText(), "42,0");
    w.box->setCursorPosition(0);
    w.box->SetAlignment(Qt::AlignLeft);
    EXPECT_EQ(w.box->selectedText(), "42,0");
    EXPECT_EQ(w.box->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST(TNumEdit, DisabledBoxDrawsItsValueInGrey)
{
    BoxWindow w;
    w.box->SetValue(8888.88);
    const auto darkest = [&] {
        const QImage img = w.box->grab().toImage();
        int darkest = 255;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 4; x < img.width() - 4; ++x)
                darkest = std::min(darkest, qGray(img.pixel(x, y)));
        return darkest;
    };
    const int enabled = darkest();
    w.box->setEnabled(false);
    const int disabled = darkest();
    EXPECT_LT(enabled, 60);
    EXPECT_GT(disabled, enabled + 40);
}

TEST(TNumEdit, OutOfRangeBeepsSelectsAndKeepsTheFocus)
{
    BoxWindow w;
    w.box->SetMinValue(1);
    w.box->SetMaxValue(10);
    int exits = 0;
    w.box->OnExit = [&](QObject *) { ++exits; };
    w.focusBox();
    w.box->setText("11");
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), "11");
    EXPECT_EQ(w.beeps, 1);
    EXPECT_EQ(exits, 0);

    w.box->setText("10");
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_TRUE(w.after->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(w.beeps, 1);
}

TEST(TNumEdit, OutOfRangeCallsTheHandlerInsteadOfBeeping)
{
    BoxWindow w;
    w.box->SetMinValue(1);
    w.box->SetMaxValue(10);
    QObject *sender = nullptr;
    w.box->OnOutOfRange = [&](QObject *s) { sender = s; };
    w.focusBox();
    w.box->setText("0");
    w.after->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(sender, w.box);
    EXPECT_EQ(w.beeps, 0);
}

TEST(TNumEdit, BothBoundsZeroLetAnyValueLeave)
{
    BoxWindow w;
    w.focusBox();
    w.box->setText("-99999");
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_TRUE(w.after->hasFocus());
    EXPECT_EQ(w.beeps, 0);
}

TEST(TNumEdit, ClickFromOutsideSelectsAllClickInsidePlacesCaret)
{
    BoxWindow w;
    w.box->SetValue(1234.5);
    const QPoint nearLeft(12, w.box->height() / 2);
    QTest::mouseClick(w.box, Qt::LeftButton, {}, nearLeft);
    ASSERT_TRUE(w.box->hasFocus());
    EXPECT_EQ(w.box->selectedText(), "1234,50");
    QTest::mouseClick(w.box, Qt::LeftButton, {}, nearLeft);
    EXPECT_FALSE(w.box->hasSelectedText());
}

TEST(TNumEdit, ReturnToTheWindowIsNotAnotherEntry)
{
    BoxWindow w;
    int enters = 0;
    w.box->OnEnter = [&](QObject *) { ++enters; };
    w.focusBox();
    w.box->setText("12,3");
    w.box->setCursorPosition(2);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(w.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    EXPECT_TRUE(w.box->hasFocus());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(w.box->text(), "12,3");
}

TEST(TNumEdit, TakesNoMoreCharactersThanFit)
{
    BoxWindow w;
    w.box->setFixedWidth(40);
    w.box->SetDecimals(0);
    w.focusBox();
    w.box->setText("");
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(w.box, '9');
    EXPECT_GT(w.box->text().size(), 0);
    EXPECT_LT(w.box->text().size(), 20);
}

}  // namespace
