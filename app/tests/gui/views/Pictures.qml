import QtQuick 2.15

Row {
    property string dialogTitle: "Pictures"
    property alias thumbnailStatus: thumbnail.status
    property alias bannerStatus: banner.status
    property alias thumbnailSize: thumbnail.sourceSize

    Image { id: thumbnail; source: "image://thumbnailProvider/" + dataContext.thumbnailId }
    Image { id: banner; source: "image://bannerProvider/banner-1" }
}
