/*
 * Maps each character to the 15-bit dot pattern the image DC's font draws for it. Letters are
 * folded to capitals first, and every character without a case of its own gets one shared fallback
 * pattern. Each pattern is read by IsDotSet one dot at a time and scaled to the character cell.
 */
#include "platform/gdi/BitmapFont_p.h"

namespace vell::font {

namespace {

// The pattern returned from the default case, so every unlisted character draws the same shape and
// still fills its cell.
constexpr WORD HollowBox = 0b111101101101111;

} // namespace

// Folds the character, then picks its pattern by a switch. Nothing depends on state, so calls need
// no order.
WORD Glyph(char c)
{
    // Only the ASCII range a..z is folded; any other byte, including one above 127 where char is
    // signed, reaches the switch unchanged.
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    // Each literal is written as five groups of three digits, top row first: the leftmost digit is
    // bit 14, which IsDotSet reads for column 0, row 0, and the rightmost is bit 0 for column 2,
    // row 4.
    switch (c) {
    case '0': return 0b111101101101111;
    case '1': return 0b010110010010111;
    case '2': return 0b111001111100111;
    case '3': return 0b111001111001111;
    case '4': return 0b101101111001001;
    case '5': return 0b111100111001111;
    case '6': return 0b111100111101111;
    case '7': return 0b111001001001001;
    case '8': return 0b111101111101111;
    case '9': return 0b111101111001111;
    case 'A': return 0b010101111101101;
    case 'B': return 0b110101110101110;
    case 'C': return 0b011100100100011;
    case 'D': return 0b110101101101110;
    case 'E': return 0b111100110100111;
    case 'F': return 0b111100110100100;
    case 'G': return 0b011100101101011;
    case 'H': return 0b101101111101101;
    case 'I': return 0b111010010010111;
    case 'J': return 0b001001001101010;
    case 'K': return 0b101101110101101;
    case 'L': return 0b100100100100111;
    case 'M': return 0b101111111101101;
    case 'N': return 0b110101101101101;
    case 'O': return 0b010101101101010;
    case 'P': return 0b110101110100100;
    case 'Q': return 0b010101101110011;
    case 'R': return 0b110101110101101;
    case 'S': return 0b011100010001110;
    case 'T': return 0b111010010010010;
    case 'U': return 0b101101101101111;
    case 'V': return 0b101101101101010;
    case 'W': return 0b101101111111101;
    case 'X': return 0b101101010101101;
    case 'Y': return 0b101101010010010;
    case 'Z': return 0b111001010100111;
    // A space sets no dot, so it draws nothing, unlike an unlisted character, which draws the
    // hollow box.
    case ' ': return 0b000000000000000;
    case '.': return 0b000000000000010;
    case ',': return 0b000000000010100;
    case ':': return 0b000010000010000;
    case ';': return 0b000010000010100;
    case '-': return 0b000000111000000;
    case '+': return 0b000010111010000;
    case '=': return 0b000111000111000;
    case '!': return 0b010010010000010;
    case '?': return 0b111001010000010;
    case '(': return 0b001010010010001;
    case ')': return 0b100010010010100;
    case '/': return 0b001001010100100;
    case '%': return 0b101001010100101;
    case '_': return 0b000000000000111;
    case '*': return 0b101010101000000;
    case '\'': return 0b010010000000000;
    case '"': return 0b101101000000000;
    case '<': return 0b001010100010001;
    case '>': return 0b100010001010100;
    case '[': return 0b011010010010011;
    case ']': return 0b110010010010110;
    case '#': return 0b101111101111101;
    // Reached by tab, newline, other control characters, bytes above 127 and any punctuation not
    // listed above.
    default:
        return HollowBox;
    }
}

} // namespace vell::font
