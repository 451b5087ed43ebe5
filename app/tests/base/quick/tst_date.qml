import QtQuick 2.15
import QtTest 1.15
import quillmark.base 1.0 as Base

TestCase {
    name: "DateUtils"

    function test_isValid_data() {
        return [
            { tag: "a date", date: new Date(2024, 1, 29), valid: true },
            { tag: "not a number", date: new Date(NaN), valid: false },
            { tag: "unset", date: undefined, valid: false },
            { tag: "null", date: null, valid: false },
        ]
    }

    function test_isValid(data) {
        compare(Base.DateUtils.isValid(data.date), data.valid)
    }
}
