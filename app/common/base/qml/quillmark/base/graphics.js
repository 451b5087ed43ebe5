.pragma library

function deviceDependentResource(resource, devicePixelRatio) {
    if (devicePixelRatio > 1.0)
        return resource.replace(".png", "@2x.png").replace(".gif", "@2x.gif");
    return resource;
}

function colorBrightness(c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

function setAlpha(color, alpha) {
    return Qt.rgba(color.r, color.g, color.b, alpha);
}

function mergeColors(c1, c2, factor) {
    return Qt.rgba(c1.r * factor + c2.r * (1 - factor),
                   c1.g * factor + c2.g * (1 - factor),
                   c1.b * factor + c2.b * (1 - factor),
                   c1.a * factor + c2.a * (1 - factor));
}

function softLight(backdrop, source) {
    if (source <= 0.5)
        return backdrop - (1 - 2 * source) * backdrop * (1 - backdrop);
    var d = backdrop <= 0.25 ? ((16 * backdrop - 12) * backdrop + 4) * backdrop : Math.sqrt(backdrop);
    return backdrop + (2 * source - 1) * (d - backdrop);
}

function alphaCompose(backdropAlpha, sourceAlpha, compositeAlpha, backdropColor, sourceColor, compositeColor) {
    var ratio = sourceAlpha / compositeAlpha;
    var mixed = Math.round((1 - backdropAlpha) * sourceColor + backdropAlpha * compositeColor);
    return (1 - ratio) * backdropColor + ratio * mixed;
}

function softLightBlend(c1, c2) {
    var a = c1.a + c2.a - c1.a * c2.a;
    function channel(b, s) {
        return alphaCompose(c1.a, c2.a, a, b * 255, s * 255, softLight(b, s) * 255) / 255;
    }
    return Qt.rgba(channel(c1.r, c2.r), channel(c1.g, c2.g), channel(c1.b, c2.b), a);
}

function findEndOfWrappedText(label) {
    if (label.lineCount <= 1)
        return Qt.point(label.implicitWidth, 0);
    var text = label.text;
    var lastLine = null;
    var onLineLaidOut = function (line) {
        lastLine = { x: line.x, y: line.y, width: line.width, height: line.height };
    };
    label.lineLaidOut.connect(onLineLaidOut);
    label.text = text + "<a href=\"end\">\u2588</a>";
    label.lineLaidOut.disconnect(onLineLaidOut);
    var result = Qt.point(0, 0);
    if (lastLine) {
        var middle = lastLine.y + lastLine.height / 2;
        for (var offset = 0; offset < lastLine.width; ++offset) {
            if (label.linkAt(lastLine.x + offset, middle) !== "") {
                result = Qt.point(lastLine.x + offset, lastLine.y);
                break;
            }
        }
    }
    label.text = text;
    return result;
}

function debugFocus(root) {
    for (var i = 0; i < root.children.length; ++i) {
        var child = root.children[i];
        if (child.activeFocus)
            console.log(child.toString(), child.objectName);
        debugFocus(child);
    }
}
