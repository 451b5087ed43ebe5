.pragma library

function isValid(date) {
    return !!date && !isNaN(date.getTime());
}
