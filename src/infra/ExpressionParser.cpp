#include "infra/ExpressionParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace {

enum class TAssociativity { None, Left, Right };

struct TOperatorRec {
    char Operator;
    int Precedence;
    TAssociativity Associativity;
};

constexpr std::array<TOperatorRec, 7> kOperators{{
    {'^', 4, TAssociativity::Right},
    {'*', 3, TAssociativity::Left},
    {'/', 3, TAssociativity::Left},
    {'+', 2, TAssociativity::Left},
    {'-', 2, TAssociativity::Left},
    {'(', 1, TAssociativity::None},
    {')', 1, TAssociativity::None},
}};

// Marks a unary minus on the operator stack and in the postfix text. It can never come from
// the user's text: it is not an operator there, so the scanner skips it like a letter.
constexpr char kNegate = '~';

// Function arguments are evaluated recursively; a pasted run of thousands of nested SQRT(
// must end in an error message, not in a stack overflow.
constexpr int kMaxFunctionNesting = 32;

// Beyond 15 decimals a double carries no real digits any more, only conversion noise.
constexpr int kMaxDecimals = 15;

const TOperatorRec* FindOperator(char c) {
    auto it = std::find_if(kOperators.begin(), kOperators.end(),
                           [c](const TOperatorRec& rec) { return rec.Operator == c; });
    return it == kOperators.end() ? nullptr : &*it;
}

// Only characters that the scanner has already recognised as operators are looked up, so
// through the public interface this cannot fail; it guards the evaluator against a postfix
// token it does not know rather than silently computing something.
const TOperatorRec& OperatorRec(char c) {
    if (const TOperatorRec* rec = FindOperator(c))
        return *rec;
    throw EExpressionError("Invalid operator!");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Quoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '\'';
    q += text;
    q += '\'';
    return q;
}

[[noreturn]] void ThrowInvalidExpression() {
    throw EExpressionError("Invalid expression");
}

[[noreturn]] void ThrowUnbalanced() {
    throw EExpressionError("Unbalanced parentheses");
}

// Index of the ")" that closes the "(" at `open`.
size_t MatchingParenthesis(const std::string& text, size_t open) {
    int level = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++level;
        else if (text[i] == ')' && --level == 0)
            return i;
    }
    ThrowUnbalanced();
}

long long ReadWholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw EExpressionError(Quoted(text) + " is not a whole number");
    return value;
}

void CheckFinite(double value) {
    if (std::isnan(value))
        throw EExpressionError("Result is not a real number");
    if (std::isinf(value))
        throw EExpressionError("Result is out of range");
}

} // namespace

TExpressionParser::TExpressionParser(char decimalSeperator, int maxDec) : FMaxDec(maxDec) {
    if (maxDec < 0 || maxDec > kMaxDecimals)
        throw std::invalid_argument("TExpressionParser: max decimals must be 0..15");
    SetDecimalSeperator(decimalSeperator);
}

void TExpressionParser::SetDecimalSeperator(char decimalSeperator) {
    // The separator has to be told apart from digits, operators, the removed blank and the
    // letters of the function names, and it is written into the text again when a function
    // call is replaced by its value, so only plain punctuation is safe.
    bool punctuation = decimalSeperator > ' ' && decimalSeperator < 0x7f &&
                       !IsDigit(decimalSeperator) && !IsAsciiLetter(decimalSeperator);
    if (!punctuation || FindOperator(decimalSeperator) || decimalSeperator == kNegate)
        throw std::invalid_argument("TExpressionParser: unusable decimal separator");
    FDecimalSeperator = decimalSeperator;
}

double TExpressionParser::ParseExpressionToFloat(std::string text) const {
    return Evaluate(text, 0);
}

std::string TExpressionParser::ParseExpressionToString(std::string text) const {
    return FormatValue(ParseExpressionToFloat(std::move(text)));
}

double TExpressionParser::Evaluate(const std::string& input, int depth) const {
    if (depth > kMaxFunctionNesting)
        throw EExpressionError("Functions are nested too deeply");
    // A leading minus becomes "0-": then -2^2 is -4, as everyone reads it.
    bool negative = !input.empty() && input[0] == '-';
    return EvaluatePostfix(ToPostfix(negative ? "0" + input : input, depth));
}

// Replaces every call of `name` by its value written as a number, so that the scanner only
// ever sees numbers and operators. The argument is taken as a whole number; when it is an
// expression itself it is evaluated and rounded like a displayed result first, which is why
// SQRT(2)*SQRT(2) gives 1.99 and not 2.
std::string TExpressionParser::ReplaceFunction(const std::string& text, std::string_view name,
                                               bool squareRoot, int depth) const {
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        size_t found = text.find(name, pos);
        if (found == std::string::npos) {
            result.append(text, pos);
            return result;
        }
        result.append(text, pos, found - pos);
        size_t open = found + name.size();
        // Taking the next "(" further on instead would silently pair the function with some
        // unrelated parenthesis.
        if (open >= text.size() || text[open] != '(')
            throw EExpressionError(std::string(name) + " must be followed by '('");
        size_t close = MatchingParenthesis(text, open);
        std::string argument = text.substr(open + 1, close - open - 1);
        bool isExpression = argument.find_first_of("^*/+-()") != std::string::npos;
        long long whole =
            ReadWholeNumber(isExpression ? FormatValue(Evaluate(argument, depth + 1)) : argument);
        double value;
        if (squareRoot) {
            if (whole < 0)
                throw EExpressionError("Square root of a negative number");
            value = std::sqrt(static_cast<double>(whole));
        } else {
            value = static_cast<double>(whole) * static_cast<double>(whole);
        }
        result += FormatValue(value);
        pos = close + 1;
    }
}

// Unary minus: a "-" where an operand is expected (at the start, after "(" or
// after another operator) negates what follows, so 2*-3 is -6, (-2) is -2 and 2^-1 is 0.5.
// It is kept as its own operator that binds tighter than * and / but looser than ^, the
// usual reading: 2*-3^2 is -18, and -2^2 is -4 just like the "0-" prefix gives for a
// leading minus. A "+" in that place is ignored, so "2*--3" (rewritten to "2*+3") gives 6.
//
// Grammar errors are caught here rather than left to the evaluator: a missing operand, two
// operands in a row as in "2(3)", and unbalanced parentheses. A number box must never take
// over a value that merely happened to be on top of a malformed stack.
std::string TExpressionParser::ToPostfix(const std::string& source, int depth) const {
    // Blanks go first so that "5 - -3" is treated like "5--3"; each "--" then becomes "+",
    // left to right ("---" is "+-"), and letters are upper-cased for the function names.
    std::string text;
    text.reserve(source.size());
    for (char c : source) {
        if (c == ' ')
            continue;
        if (c == '-' && !text.empty() && text.back() == '-')
            text.back() = '+';
        else if (c >= 'a' && c <= 'z')
            text += static_cast<char>(c - 'a' + 'A');
        else
            text += c;
    }
    // SQRT first: "SQR" would otherwise match the start of every "SQRT".
    text = ReplaceFunction(text, "SQRT", true, depth);
    text = ReplaceFunction(text, "SQR", false, depth);

    std::string output;
    std::string number;
    std::vector<char> stack;
    bool haveOperand = false;
    auto emit = [&output](std::string_view token) {
        output += token;
        output += ' ';
    };
    auto popOperator = [&] {
        emit(std::string_view(&stack.back(), 1));
        stack.pop_back();
    };
    auto endNumber = [&] {
        if (number.empty())
            return;
        emit(number);
        number.clear();
        haveOperand = true;
    };

    for (char c : text) {
        if (IsDigit(c) || c == FDecimalSeperator) {
            if (number.empty() && haveOperand)
                ThrowInvalidExpression();
            number += c;
            continue;
        }
        // Letters, commas and unit suffixes are skipped without ending the number, which is
        // what lets "12 mm" through; it also makes "1,5" read as 15.
        const TOperatorRec* rec = FindOperator(c);
        if (!rec)
            continue;
        endNumber();
        switch (c) {
        case '(':
            if (haveOperand)
                ThrowInvalidExpression();
            stack.push_back(c);
            break;
        case ')':
            while (!stack.empty() && stack.back() != '(')
                popOperator();
            if (stack.empty())
                ThrowUnbalanced();
            if (!haveOperand)
                ThrowInvalidExpression();
            stack.pop_back();
            break;
        case '^':
            // Right-associative and the strongest binary operator: nothing on the stack
            // binds tighter, so it never pops.
            if (!haveOperand)
                ThrowInvalidExpression();
            stack.push_back(c);
            haveOperand = false;
            break;
        default: // + - * /
            if (!haveOperand) {
                if (c == '-')
                    stack.push_back(kNegate);
                else if (c != '+')
                    ThrowInvalidExpression();
                break;
            }
            while (!stack.empty() && stack.back() != '(') {
                if (stack.back() != kNegate) {
                    const TOperatorRec& top = OperatorRec(stack.back());
                    bool popIt = top.Precedence > rec->Precedence ||
                                 (top.Precedence == rec->Precedence &&
                                  rec->Associativity == TAssociativity::Left);
                    if (!popIt)
                        break;
                }
                popOperator();
            }
            stack.push_back(c);
            haveOperand = false;
            break;
        }
    }
    endNumber();
    while (!stack.empty()) {
        if (stack.back() == '(')
            ThrowUnbalanced();
        popOperator();
    }
    if (output.empty())
        throw EExpressionError(Quoted(source) + " is not a valid number");
    if (!haveOperand)
        ThrowInvalidExpression();
    return output;
}

double TExpressionParser::EvaluatePostfix(const std::string& postfix) const {
    std::vector<double> values;
    size_t pos = 0;
    while (pos < postfix.size()) {
        size_t end = postfix.find(' ', pos);
        if (end == std::string::npos)
            end = postfix.size();
        std::string token = postfix.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty())
            continue;
        if (IsDigit(token[0]) || token[0] == FDecimalSeperator) {
            values.push_back(ReadNumber(token));
            continue;
        }
        if (token[0] == kNegate) {
            if (values.empty())
                ThrowInvalidExpression();
            values.back() = -values.back();
            continue;
        }
        const TOperatorRec& rec = OperatorRec(token[0]);
        if (values.size() < 2)
            ThrowInvalidExpression();
        double b = values.back();
        values.pop_back();
        double& a = values.back();
        switch (rec.Operator) {
        case '+':
            a += b;
            break;
        case '-':
            a -= b;
            break;
        case '*':
            a *= b;
            break;
        case '/':
            if (b == 0)
                throw EExpressionError("Division by zero");
            a /= b;
            break;
        case '^':
            if (a == 0 && b < 0)
                throw EExpressionError("Division by zero");
            a = std::pow(a, b);
            break;
        default:
            ThrowInvalidExpression();
        }
        // Checked after every step: an overflow in between could otherwise vanish again, as
        // in 1/10^400, and leave a plausible-looking but wrong result.
        CheckFinite(a);
    }
    if (values.size() != 1)
        ThrowInvalidExpression();
    return values.back() + 0.0; // no "-0" in a number box
}

double TExpressionParser::ReadNumber(const std::string& token) const {
    // Strictly digits with at most one separator; from_chars alone would also take an
    // exponent or "inf", and it always expects ".", whatever the parser's separator is.
    // A separator at either end is fine: people type ".5" for 0.5, and "5." is 5.
    std::string text = token;
    int separators = 0;
    for (char& c : text) {
        if (c == FDecimalSeperator) {
            ++separators;
            c = '.';
        }
    }
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (separators > 1 || ec != std::errc() || ptr != end || !std::isfinite(value))
        throw EExpressionError(Quoted(token) + " is not a valid number");
    return value;
}

// Rounds half away from zero on the exact decimal value of the double. printf-style
// formatting rounds exact ties to even (0.125 would give "0.12"); users expect "0.13".
std::string TExpressionParser::FormatValue(double value) const {
    CheckFinite(value);
    // A double has at most 1074 decimals and 309 integer digits, so this is the exact value
    // and its digit after the last kept decimal decides the rounding on its own.
    constexpr int kExactDecimals = 1100;
    std::array<char, 1500> buffer;
    auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                   std::chars_format::fixed, kExactDecimals);
    if (ec != std::errc())
        throw EExpressionError("Result is out of range");
    std::string exact(buffer.data(), ptr);
    size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, FMaxDec);
    if (exact[point + 1 + FMaxDec] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    std::string integer = digits.substr(0, digits.size() - FMaxDec);
    std::string decimals = digits.substr(digits.size() - FMaxDec);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    if (integer == "0" && decimals.empty())
        return "0"; // also for small negatives that round to zero
    std::string result = value < 0 ? "-" : "";
    result += integer;
    if (!decimals.empty())
        result += FDecimalSeperator + decimals;
    return result;
}
