#include "base/version.h"

#include <array>
#include <locale>
#include <sstream>

namespace Base {

namespace {

using Numbers = std::array<int, 4>;

// Stream extraction gives exactly the reading rules: leading blanks and a sign
// are taken, no digits reads as 0, an overflow as the nearest limit, and both
// fail the stream, which ends the reading.
Numbers parse(const QString& version) {
    Numbers numbers{};
    std::wistringstream stream(version.toStdWString());
    stream.imbue(std::locale::classic());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            stream.ignore(1);
        int number = 0;
        stream >> number;
        numbers[i] = number;
        if (stream.fail())
            break;
    }
    return numbers;
}

}  // namespace

Version::Version(QObject* parent) : QObject(parent) {}

bool Version::isLess(const QString& version1, const QString& version2) {
    return parse(version1) < parse(version2);
}

QString Version::minimize(const QString& version) {
    const Numbers numbers = parse(version);
    if (numbers[2] != 0)
        return QStringLiteral("%1.%2.%3").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
    return QStringLiteral("%1.%2").arg(numbers[0]).arg(numbers[1]);
}

}  // namespace Base
