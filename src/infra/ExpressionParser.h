#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Thrown for text that cannot be evaluated. The message is meant for the user as it is:
// number boxes show it and keep their previous value.
class EExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Evaluates the small arithmetic expressions typed into number boxes instead of a plain
// number, such as "120/3+2" or "SQRT(2)": + - * / ^ (right-associative), parentheses, and the
// functions SQRT and SQR on whole numbers. The text is turned into postfix form with an
// operator stack and the postfix form is evaluated with a value stack.
//
// Input is forgiving on purpose: blanks are removed and every character that is neither a
// digit, the decimal separator nor an operator is skipped, so "12 mm" reads as 12 (and "1,5"
// as 15 when the separator is "."). Everything else that does not make sense throws
// EExpressionError; the parser never returns NaN or infinity.
class TExpressionParser {
public:
    // `decimalSeperator` is used both to read numbers and to write results; it must be an
    // ASCII punctuation character that is not one of the operators. `maxDec` (0..15) is the
    // number of decimals ParseExpressionToString writes at most. Both throw
    // std::invalid_argument for values outside that range, as that is a programming error.
    explicit TExpressionParser(char decimalSeperator = '.', int maxDec = 2);

    void SetDecimalSeperator(char decimalSeperator);
    char DecimalSeperator() const { return FDecimalSeperator; }
    int MaxDec() const { return FMaxDec; }

    double ParseExpressionToFloat(std::string text) const;
    // The value rounded half away from zero to at most MaxDec() decimals, without trailing
    // zeros, without a separator for whole numbers, with a leading "-" when negative;
    // "10/3" gives "3.33", "4/2" gives "2".
    std::string ParseExpressionToString(std::string text) const;

private:
    char FDecimalSeperator = '.';
    int FMaxDec = 2;

    double Evaluate(const std::string& input, int depth) const;
    std::string ReplaceFunction(const std::string& text, std::string_view name, bool squareRoot,
                                int depth) const;
    std::string ToPostfix(const std::string& text, int depth) const;
    double EvaluatePostfix(const std::string& postfix) const;
    double ReadNumber(const std::string& token) const;
    std::string FormatValue(double value) const;
};
