#include "infra/ExpressionParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The message of the EExpressionError thrown for `text`, or a note that nothing was thrown.
std::string ErrorOf(const TExpressionParser& parser, const std::string& text) {
    try {
        double value = parser.ParseExpressionToFloat(text);
        return "no error, value " + std::to_string(value);
    } catch (const EExpressionError& e) {
        return e.what();
    }
}

TEST(ExpressionParser, EvaluatesExpressions) {
    struct Case {
        const char* Text;
        double Expected;
    };
    const Case cases[] = {
        {"1*2-3*4+5", -5},
        {"2^3^2", 512}, // right-associative
        {"(1+2*3)", 7},
        {"10-2-3", 5}, // left-associative
        {"120/3+2", 42},
        {"2*(3+4)^2", 98},
        {"7/2", 3.5},
        {"((((1))))", 1},
        // Signs.
        {"-3+5", 2},
        {"5--3", 8},
        {"5 - -3", 8},
        {"5---3", 2},
        {"--5", 5},
        {"2*-3", -6},
        {"(-2)", -2},
        {"2^-1", 0.5},
        {"2*-3^2", -18},
        {"-2^2", -4},
        {"2*-(3+1)", -8},
        {"2*--3", 6},
        {"+5", 5},
        // Numbers.
        {".5+1", 1.5},
        {"2*.5", 1},
        {"5.", 5},
        {"007", 7},
        // Everything that is neither digit, separator nor operator is skipped, without
        // ending the number.
        {"12 mm", 12},
        {"1,5", 15},
        {"1#2", 12},
        {"1 000", 1000},
        {"3\xC2\xB5m", 3}, // UTF-8 bytes are skipped like letters
        // Functions: the argument is a whole number; expression arguments are evaluated and
        // the function result enters the rest of the expression rounded to two decimals.
        {"SQRT(16)+1", 5},
        {"SQR(3)", 9},
        {"SQRT(8+8)", 4},
        {"sqrt(16)", 4},
        {"SQRT (16)", 4},
        {"-SQRT(4)", -2},
        {"SQR(-3)", 9},
        {"SQRT(SQR(4))", 4},
        {"SQR(SQRT(16))*2", 32},
        {"SQRT(2)", 1.41},
        {"SQRT(2)*SQRT(2)", 1.9881},
        {"SQRT(SQR(2)+SQR(3))", 3.61},
        {"SQRT(1/1000)", 0}, // the argument rounds to the whole number 0
        {"SQR(3000000000)", 9e18},
    };
    TExpressionParser parser('.', 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_DOUBLE_EQ(parser.ParseExpressionToFloat(c.Text), c.Expected);
    }
}

TEST(ExpressionParser, FormatsResults) {
    struct Case {
        char Separator;
        int MaxDec;
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {'.', 2, "10/3", "3.33"},
        {'.', 2, "2/3", "0.67"},
        {'.', 2, "4/2", "2"},
        {'.', 2, "0", "0"},
        {'.', 2, "2.50", "2.5"},
        {'.', 2, "-7/2", "-3.5"},
        {'.', 2, "0.125", "0.13"}, // an exact tie rounds away from zero
        {'.', 2, "-0.125", "-0.13"},
        {'.', 2, "999.995", "1000"},
        {'.', 2, "0-0.001", "0"}, // not "-0"
        {'.', 2, "10^20", "100000000000000000000"},
        {'.', 0, "10/3", "3"},
        {'.', 0, "5/2", "3"},
        {'.', 4, "10/3", "3.3333"},
        // Another separator is used for reading, for writing and for function results that
        // are put back into the text; "." is then skipped like any other character.
        {',', 2, "2/3", "0,67"},
        {',', 2, "1,5*2", "3"},
        {',', 2, "1.5", "15"},
        {',', 2, "SQRT(2)*2", "2,82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TExpressionParser parser(c.Separator, c.MaxDec);
        EXPECT_EQ(parser.ParseExpressionToString(c.Text), c.Expected);
    }
}

TEST(ExpressionParser, RejectsInvalidText) {
    struct Case {
        std::string Text;
        const char* Message;
    };
    const Case cases[] = {
        {"", "'' is not a valid number"},
        {"abc", "'abc' is not a valid number"},
        {"+", "'+' is not a valid number"},
        {"1.2.3", "'1.2.3' is not a valid number"},
        {".", "'.' is not a valid number"},
        {"1/0", "Division by zero"},
        {"1/(2-2)", "Division by zero"},
        {"0^-1", "Division by zero"},
        {"(1+2", "Unbalanced parentheses"},
        {"1+2)", "Unbalanced parentheses"},
        {")(", "Unbalanced parentheses"},
        {"SQRT(4", "Unbalanced parentheses"},
        {"1+", "Invalid expression"},
        {"-", "Invalid expression"},
        {"*2", "Invalid expression"},
        {"2**3", "Invalid expression"},
        {"2^^3", "Invalid expression"},
        {"2(3)", "Invalid expression"},
        {"(2)3", "Invalid expression"},
        {"(2)(3)", "Invalid expression"},
        {"()", "Invalid expression"},
        {"(1+)", "Invalid expression"},
        {"SQRT(2.5)", "'2.5' is not a whole number"},
        {"SQRT(10/4)", "'2.5' is not a whole number"},
        {"SQR()", "'' is not a whole number"},
        {"SQR(99999999999999999999)", "'99999999999999999999' is not a whole number"},
        {"SQRT(0-4)", "Square root of a negative number"},
        {"SQRT4", "SQRT must be followed by '('"},
        {"SQR", "SQR must be followed by '('"},
        {"(0-8)^0.5", "Result is not a real number"},
        {"10^400", "Result is out of range"},
        {"1/10^400", "Result is out of range"},
        {std::string(400, '9'), "is not a valid number"},
    };
    TExpressionParser parser('.', 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_NE(ErrorOf(parser, c.Text).find(c.Message), std::string::npos)
            << ErrorOf(parser, c.Text);
    }
}

TEST(ExpressionParser, SurvivesDeepNesting) {
    const int depth = 10000;
    TExpressionParser parser('.', 2);
    // Parentheses are handled without recursion.
    std::string parens = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_DOUBLE_EQ(parser.ParseExpressionToFloat(parens), 1);
    // Function arguments are evaluated recursively, so their nesting is limited.
    std::string calls;
    for (int i = 0; i < depth; ++i)
        calls += "SQRT(";
    calls += "1" + std::string(depth, ')');
    EXPECT_EQ(ErrorOf(parser, calls), "Functions are nested too deeply");
}

TEST(ExpressionParser, RejectsUnusableSettings) {
    for (char separator : {'-', '(', '^', '5', 'E', ' ', '~', '\0'}) {
        SCOPED_TRACE(separator);
        EXPECT_THROW(TExpressionParser(separator, 2), std::invalid_argument);
    }
    EXPECT_THROW(TExpressionParser('.', -1), std::invalid_argument);
    EXPECT_THROW(TExpressionParser('.', 16), std::invalid_argument);

    TExpressionParser parser(',', 2);
    EXPECT_THROW(parser.SetDecimalSeperator('+'), std::invalid_argument);
    EXPECT_EQ(parser.DecimalSeperator(), ',');
    parser.SetDecimalSeperator('.');
    EXPECT_EQ(parser.ParseExpressionToString("1.5*3"), "4.5");
}

} // namespace
