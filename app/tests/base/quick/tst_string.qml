import QtQuick 2.15
import QtTest 1.15
import quillmark.base 1.0 as Base

TestCase {
    name: "String"

    function test_countToString_data() {
        return [
            { tag: "below the start", count: 999, text: "999" },
            { tag: "raised to 1010", count: 1001, text: "1k" },
            { tag: "raised to 2000", count: 1999, text: "2k" },
            { tag: "tenths cut off", count: 1234, text: "1.2k" },
            { tag: "whole thousands", count: 123456, text: "123k" },
            { tag: "millions cut off", count: 1250000, text: "1.2m" },
            { tag: "exactly a million", count: 1000000, text: "1m" },
        ]
    }

    function test_countToString(data) {
        compare(Base.String.countToString(data.count), data.text)
    }

    function test_countToStringOptions() {
        compare(Base.String.countToString(1234567, 10000000, true), "1 234 567")
        compare(Base.String.countToString(500, 100), "500")
    }

    function test_roundCount_data() {
        return [
            { tag: "small", count: 999, rounded: 999 },
            { tag: "a multiple stays", count: 1010, rounded: 1010 },
            { tag: "raised", count: 1011, rounded: 1020 },
        ]
    }

    function test_roundCount(data) {
        compare(Base.String.roundCount(data.count), data.rounded)
    }

    function test_formatString() {
        compare(Base.String.formatString("%1 of %2, %1", ["3", "7"]), "3 of 7, %1")
    }

    function test_uuidv4() {
        var seen = {}
        for (var i = 0; i < 50; ++i) {
            var id = Base.String.uuidv4()
            verify(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/.test(id), id)
            verify(!seen[id])
            seen[id] = true
        }
    }

    function test_isEmail_data() {
        return [
            { tag: "plain", text: "user@example.org", valid: true },
            { tag: "dotted local part", text: "first.last@mail.example.org", valid: true },
            { tag: "quoted local part", text: "\"odd one\"@example.org", valid: true },
            { tag: "address literal", text: "user@[127.0.0.1]", valid: true },
            { tag: "no at sign", text: "user.example.org", valid: false },
            { tag: "double dot", text: "user..name@example.org", valid: false },
            { tag: "one-letter top label", text: "user@example.o", valid: false },
            { tag: "no domain dot", text: "user@localhost", valid: false },
            { tag: "blank inside", text: "us er@example.org", valid: false },
            { tag: "trailing text", text: "user@example.org more", valid: false },
        ]
    }

    function test_isEmail(data) {
        compare(Base.String.isEmail(data.text), data.valid)
    }

    function test_highlightText() {
        compare(Base.String.highlightText("hit", "#ff0000"), "<font color=\"#ff0000\">hit</font>")
    }
}
