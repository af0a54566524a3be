#pragma once
// The simulator's bytes for the tests: commands from their values, replies cut into messages by
// reply-code length.

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace taviro::sim::test {

struct Message {
    std::uint8_t code;
    QByteArray bytes;
    std::uint32_t value() const  // 24-bit big-endian value after the code
    {
        return (std::uint32_t(std::uint8_t(bytes[1])) << 16) | (std::uint32_t(std::uint8_t(bytes[2])) << 8)
               | std::uint8_t(bytes[3]);
    }
    int value16() const { return std::uint8_t(bytes[1]) * 256 + std::uint8_t(bytes[2]); }
};

// Bytes from their values: bytes({0x06, 0x01, 0xF4}).
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// Message length of a reply code; 6 for codes not known here (a garbled code included).
inline int reply_length(std::uint8_t code)
{
    switch (code) {
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
    case 17: case 34:
        return 1;
    case 2:
        return 7;
    default:
        return 6;
    }
}

// Splits whole messages off the front of `bytes`; a partial message stays in `bytes`.
inline std::vector<Message> split_messages(QByteArray& bytes)
{
    std::vector<Message> out;
    while (!bytes.isEmpty()) {
        const auto code = std::uint8_t(bytes[0]);
        const int len = reply_length(code);
        if (bytes.size() < len)
            break;
        out.push_back(Message{code, bytes.left(len)});
        bytes.remove(0, len);
    }
    return out;
}

}  // namespace taviro::sim::test
