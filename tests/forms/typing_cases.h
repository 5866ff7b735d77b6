#pragma once
// Typing sequences for the numeric box, shared by the rules test (no widget)
// and the widget test (QTest key events): start text and selection, the keys
// typed ('\b' is Backspace, '\x03' Ctrl+C), then the text, the caret and how
// many times the box beeped.

#include <ostream>

struct TypingCase {
    const char *name;
    int decimals;
    const char *text;
    int selStart;
    int selLength;
    const char *keys;
    const char *expectText;
    int expectCaret;
    int expectBeeps;
};

inline std::ostream &operator<<(std::ostream &os, const TypingCase &c)
{
    return os << c.name;
}

// pt_BR: the decimal separator is ','.
inline const TypingCase kTypingCases[] = {
    {"DigitsAndFullStop", 2, "", 0, 0, "12.5", "12,5", 4, 0},
    {"SecondDecimalThenThirdBeeps", 2, "12,5", 4, 0, "56", "12,55", 5, 1},
    {"CommaWithNoDecimalsBeeps", 0, "12", 2, 0, ",", "12", 2, 1},
    {"FullStopWithNoDecimalsBeeps", 0, "12", 2, 0, ".", "12", 2, 1},
    {"LetterBeeps", 2, "12", 2, 0, "a", "12", 2, 1},
    {"BlankBeeps", 2, "12", 1, 0, " ", "12", 1, 1},
    {"MinusKeepsCaretAfterTheOne", 2, "12,50", 1, 0, "-", "-12,50", 2, 0},
    {"MinusTwiceRemovesTheSign", 2, "12,50", 1, 0, "--", "12,50", 1, 0},
    {"MinusAtTheEnd", 2, "12,50", 5, 0, "-", "-12,50", 6, 0},
    {"MinusOverWholeTextTypesLoneSign", 2, "12,50", 0, 5, "-", "-", 1, 0},
    {"MinusInEmptyBoxTypesSign", 2, "", 0, 0, "-", "-", 1, 0},
    {"MinusOnZeroChangesNothing", 2, "0,00", 2, 0, "-", "0,00", 2, 0},
    {"MinusWithCaretBeforeSign", 2, "-12", 0, 0, "-", "12", 0, 0},
    {"NothingTypedBeforeTheSign", 2, "-12", 0, 0, "5", "-12", 0, 1},
    {"NoBackspaceBeforeTheSign", 2, "-12", 0, 0, "\b", "-12", 0, 1},
    {"DigitAfterTheSign", 2, "-12", 1, 0, "5", "-512", 2, 0},
    {"SecondSeparatorJumpsPastTheFirst", 2, "12,50", 1, 0, ",", "12,50", 3, 0},
    {"SeparatorCutsToDecimals", 2, "12345", 2, 0, ",", "12,34", 3, 0},
    {"SeparatorAtTheEnd", 2, "12345", 5, 0, ".", "12345,", 6, 0},
    {"SeparatorOverWholeText", 2, "12,50", 0, 5, ",", ",", 1, 0},
    {"FullDecimalsDropLastDigitForInsert", 2, "12,55", 3, 0, "7", "12,75", 4, 0},
    {"FullDecimalsCaretAfterSeparator", 3, "1,234", 2, 0, "9", "1,923", 3, 0},
    {"DigitBeforeSeparatorWithFullDecimals", 2, "12,55", 2, 0, "3", "123,55", 3, 0},
    {"BackspaceAtEndOfFullDecimals", 2, "12,55", 5, 0, "\b", "12,5", 4, 0},
    {"BackspaceInsideFullDecimalsLosesOneDigit", 2, "12,55", 4, 0, "\b", "12,5", 3, 0},
    {"CopyInsideFullDecimalsKeepsText", 2, "12,55", 4, 0, "\x03", "12,55", 4, 0},
    {"DigitOverWholeText", 2, "12,55", 0, 5, "7", "7", 1, 0},
    {"DigitOverPartialSelection", 2, "1234", 1, 2, "9", "194", 2, 0},
};
