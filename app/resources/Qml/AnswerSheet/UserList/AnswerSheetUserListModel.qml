import QtQuick 2.12

// The participants' names in page order.
ListModel {
    objectName: "userListModel"

    function insertUser(name) { append({ "name": name }) }
}
