/*
 * Maps the territory reported by the Linux platform to a QLocale::Country through the code table
 * below, whose entry index equals the enumeration value. Some codes give the fallback: one that is
 * not two or three characters long, one not in the table, or one that matches entry 0. The
 * fallback is AnyCountry when the system locale is to be ignored, else the system locale's
 * country.
 */
#include "base/region.h"

#include <cstring>

#include "base/linux/linux_platform.h"

namespace Base {

namespace {

// The region code of every QLocale::Country value in enumeration order, three
// bytes each (two letters and a zero, or the three digits of UN M.49), ended by
// a zero byte. Entry 0 stands for AnyCountry.
const char country_code_list[] =
    "ZZ\0" "AF\0" "AL\0" "DZ\0" "AS\0" "AD\0" "AO\0" "AI\0" "AQ\0" "AG\0"
    "AR\0" "AM\0" "AW\0" "AU\0" "AT\0" "AZ\0" "BS\0" "BH\0" "BD\0" "BB\0"
    "BY\0" "BE\0" "BZ\0" "BJ\0" "BM\0" "BT\0" "BO\0" "BA\0" "BW\0" "BV\0"
    "BR\0" "IO\0" "BN\0" "BG\0" "BF\0" "BI\0" "KH\0" "CM\0" "CA\0" "CV\0"
    "KY\0" "CF\0" "TD\0" "CL\0" "CN\0" "CX\0" "CC\0" "CO\0" "KM\0" "CD\0"
    "CG\0" "CK\0" "CR\0" "CI\0" "HR\0" "CU\0" "CY\0" "CZ\0" "DK\0" "DJ\0"
    "DM\0" "DO\0" "TL\0" "EC\0" "EG\0" "SV\0" "GQ\0" "ER\0" "EE\0" "ET\0"
    "FK\0" "FO\0" "FJ\0" "FI\0" "FR\0" "GG\0" "GF\0" "PF\0" "TF\0" "GA\0"
    "GM\0" "GE\0" "DE\0" "GH\0" "GI\0" "GR\0" "GL\0" "GD\0" "GP\0" "GU\0"
    "GT\0" "GN\0" "GW\0" "GY\0" "HT\0" "HM\0" "HN\0" "HK\0" "HU\0" "IS\0"
    "IN\0" "ID\0" "IR\0" "IQ\0" "IE\0" "IL\0" "IT\0" "JM\0" "JP\0" "JO\0"
    "KZ\0" "KE\0" "KI\0" "KP\0" "KR\0" "KW\0" "KG\0" "LA\0" "LV\0" "LB\0"
    "LS\0" "LR\0" "LY\0" "LI\0" "LT\0" "LU\0" "MO\0" "MK\0" "MG\0" "MW\0"
    "MY\0" "MV\0" "ML\0" "MT\0" "MH\0" "MQ\0" "MR\0" "MU\0" "YT\0" "MX\0"
    "FM\0" "MD\0" "MC\0" "MN\0" "MS\0" "MA\0" "MZ\0" "MM\0" "NA\0" "NR\0"
    "NP\0" "NL\0" "CW\0" "NC\0" "NZ\0" "NI\0" "NE\0" "NG\0" "NU\0" "NF\0"
    "MP\0" "NO\0" "OM\0" "PK\0" "PW\0" "PS\0" "PA\0" "PG\0" "PY\0" "PE\0"
    "PH\0" "PN\0" "PL\0" "PT\0" "PR\0" "QA\0" "RE\0" "RO\0" "RU\0" "RW\0"
    "KN\0" "LC\0" "VC\0" "WS\0" "SM\0" "ST\0" "SA\0" "SN\0" "SC\0" "SL\0"
    "SG\0" "SK\0" "SI\0" "SB\0" "SO\0" "ZA\0" "GS\0" "ES\0" "LK\0" "SH\0"
    "PM\0" "SD\0" "SR\0" "SJ\0" "SZ\0" "SE\0" "CH\0" "SY\0" "TW\0" "TJ\0"
    "TZ\0" "TH\0" "TG\0" "TK\0" "TO\0" "TT\0" "TN\0" "TR\0" "TM\0" "TC\0"
    "TV\0" "UG\0" "UA\0" "AE\0" "GB\0" "US\0" "UM\0" "UY\0" "UZ\0" "VU\0"
    "VA\0" "VE\0" "VN\0" "VG\0" "VI\0" "WF\0" "EH\0" "YE\0" "IC\0" "ZM\0"
    "ZW\0" "CP\0" "ME\0" "RS\0" "BL\0" "MF\0" "419" "AC\0" "AX\0" "DG\0"
    "EA\0" "IM\0" "JE\0" "TA\0" "SS\0" "BQ\0" "SX\0" "XK\0";

// Checked by the static_assert: 258 entries of three bytes plus the end byte make 775.
constexpr int countryCount = 258;
static_assert(sizeof(country_code_list) == countryCount * 3 + 1, "three bytes per country and the end marker");

// The index of the entry holding `code` (two or three characters), else -1.
int findCountry(const QByteArray& code) {
    // Zero-filled, so a two-letter code becomes two letters and a zero byte and compares with its
    // three-byte entry in one memcmp; a three-character code fills all three bytes.
    char key[3] = {0, 0, 0};
    // The caller passes only codes of two or three bytes, so the copy stays inside key.
    std::memcpy(key, code.constData(), static_cast<std::size_t>(code.size()));
    // Every entry starts with a letter or digit, so only the final zero byte ends the walk.
    for (int index = 0; country_code_list[index * 3] != 0; ++index) {
        if (std::memcmp(country_code_list + index * 3, key, 3) == 0)
            return index;
    }
    return -1;
}

}  // namespace

QLocale::Country Region::country(bool ignoreSystemLocale) {
    const QLocale::Country fallback = ignoreSystemLocale ? QLocale::AnyCountry : QLocale::system().country();
    // Upper-cased first, since the table holds upper-case letters.
    const QByteArray code = Linux::LinuxPlatform::territory().toUpper().toLatin1();
    if (code.size() != 2 && code.size() != 3)
        return fallback;
    const int index = findCountry(code);
    // Index 0 stands for AnyCountry, so matching it also gives the fallback.
    if (index <= 0)
        return fallback;
    // The cast is right only because the table follows the enumeration's order.
    return static_cast<QLocale::Country>(index);
}

}  // namespace Base
