.pragma library

function formatString(str, args) {
    var result = str;
    for (var i = 0; i < args.length; ++i)
        result = result.replace("%" + (i + 1), args[i]);
    return result;
}

function numberWithSpaces(x) {
    var digits = x.toString();
    var result = "";
    for (var i = 0; i < digits.length; ++i) {
        var left = digits.length - i;
        if (i > 0 && left % 3 === 0 && /\d/.test(digits[i - 1]))
            result += " ";
        result += digits[i];
    }
    return result;
}

// Large counts only ever grow to the next ten, so a shown count never falls short.
function roundCount(count) {
    if (count < 1000)
        return count;
    return Math.ceil(count / 10) * 10;
}

// One decimal, cut off rather than rounded; divides integers so that no
// binary fraction lands just below a tenth.
function truncatedOneDecimal(count, unit) {
    return (Math.floor(count / (unit / 10)) / 10).toString();
}

function countToString(count, collapseStart, addSpaces) {
    if (collapseStart === undefined)
        collapseStart = 1000;
    if (count < collapseStart)
        return addSpaces ? numberWithSpaces(count) : count.toString();
    var rounded = roundCount(count);
    if (rounded >= 1000000)
        return truncatedOneDecimal(rounded, 1000000) + "m";
    if (rounded >= 100000)
        return Math.floor(rounded / 1000) + "k";
    if (rounded >= 1000)
        return truncatedOneDecimal(rounded, 1000) + "k";
    return rounded.toString();
}

function uuidv4() {
    return "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, function (c) {
        var r = Math.floor(Math.random() * 16);
        return (c === "x" ? r : (r & 0x3) | 0x8).toString(16);
    });
}

var emailPattern = /^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$/;

function isEmail(text) {
    return emailPattern.test(text);
}

function highlightText(text, color) {
    return "<font color=\"" + color + "\">" + text + "</font>";
}
