import QtQuick 2.12

// Empty room of one size in both directions.
Item {
    property real spacing: 0
    width: spacing
    height: spacing
}
