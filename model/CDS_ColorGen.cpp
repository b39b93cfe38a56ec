#include "model/CDS_ColorGen.h"

#include <cstdint>

namespace {

constexpr int HueSectorCount = 5;
constexpr double FullChannel = 255.0;

// Truncates toward zero and keeps the low byte; the 64-bit step keeps far extrapolations defined.
BYTE ChannelByte(double value)
{
    return static_cast<BYTE>(static_cast<std::int64_t>(value) & 0xFF);
}

COLORREF ChannelColor(double red, double green, double blue)
{
    return RGB(ChannelByte(red), ChannelByte(green), ChannelByte(blue));
}

} // namespace

COLORREF CDS_ColorGen::GetColor(int n) const
{
    if (m_mode == ModeRamp)
        return rampColor(n);
    if (m_mode == ModeHueWheel)
        return hueWheelColor(n);
    return RGB(0, 0, 0);
}

COLORREF CDS_ColorGen::rampColor(int n) const
{
    if (m_count == 0)
        return m_startColor;
    const double t = static_cast<double>(n) / m_count;
    const auto channel = [t](BYTE start, BYTE end) { return start + (end - start) * t; };
    return ChannelColor(channel(GetRValue(m_startColor), GetRValue(m_endColor)),
                        channel(GetGValue(m_startColor), GetGValue(m_endColor)),
                        channel(GetBValue(m_startColor), GetBValue(m_endColor)));
}

COLORREF CDS_ColorGen::hueWheelColor(int n) const
{
    if (m_count == 0)
        return RGB(255, 0, 0);
    double s = static_cast<double>(HueSectorCount) * n / m_count;
    // The last colour (n = count) closes the fifth sector instead of opening a sixth.
    if (static_cast<std::int64_t>(s) == HueSectorCount)
        s -= 1.0;
    const std::int64_t sector = static_cast<std::int64_t>(s);
    const double width = static_cast<double>(m_count) / HueSectorCount;
    const double f = (n - sector * width) / width;
    switch (sector) {
    case 0:
        return ChannelColor(FullChannel, f * FullChannel, 0.0);
    case 1:
        return ChannelColor((1.0 - f) * FullChannel, FullChannel, 0.0);
    case 2:
        return ChannelColor(0.0, FullChannel, f * FullChannel);
    case 3:
        return ChannelColor(0.0, (1.0 - f) * FullChannel, FullChannel);
    case 4:
        return ChannelColor(f * FullChannel, 0.0, FullChannel);
    }
    // Beyond the wheel, a grey of the sector number's low byte.
    const BYTE grey = static_cast<BYTE>(sector & 0xFF);
    return RGB(grey, grey, grey);
}
