import QtQuick 2.12

// The board's eight pen colours, red first.
BoxColorGroup {
    readonly property string defaultColor: "#EC3450"
    colors: ["#EC3450", "#1D1E20", "#48BD32", "#A429CA", "#3381FF", "#D8D8D8", "#FFCC01", "#FF8787"]
    currentColor: defaultColor
}
