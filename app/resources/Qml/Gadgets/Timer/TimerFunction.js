// The digit's change animation: a new digit and a new reflection roll in from one side while the old
// ones roll out to the other. The picture component is made once and reused for every digit.
.pragma library

var imageComponent = null
var shadowComponent = null

function make(file, holder, props) {
    var component = file === "image" ? imageComponent : shadowComponent
    if (component === null) {
        component = Qt.createComponent(file === "image" ? "TimerNumberImage.qml" : "TimerNumberShadowImage.qml")
        if (file === "image")
            imageComponent = component
        else
            shadowComponent = component
    }
    return component.createObject(holder, props)
}

// The current digit and reflection of target at rest, showing n.
function reset(target, n) {
    target.number = n
    if (target.currentImage !== null) target.currentImage.destroy()
    if (target.currentShadow !== null) target.currentShadow.destroy()
    if (target.nextImage !== null) target.nextImage.destroy()
    if (target.nextShadow !== null) target.nextShadow.destroy()
    target.nextImage = null
    target.nextShadow = null
    target.imageBox.y = 0
    target.shadowBox.y = 0
    target.currentImage = make("image", target.imageBox, { number: n, y: 0 })
    target.currentShadow = make("shadow", target.shadowBox, { number: n, y: 0 })
}

function startAnimation(target, direction) {
    if (target.animating)
        return
    if (direction === 1)
        target.increaseNumber()
    else
        target.decreaseNumber()
    var y = direction * target.distance
    target.direction = direction
    target.nextImage = make("image", target.imageBox, { number: target.number, y: y, opacity: 0 })
    target.nextShadow = make("shadow", target.shadowBox, { number: target.number, y: y })
    target.startChange()
}

// After the animation: the boxes back at 0, the new pictures current at 0, the old ones gone.
function finish(target) {
    if (target.nextImage === null)
        return
    target.imageBox.y = 0
    target.shadowBox.y = 0
    if (target.currentImage !== null) target.currentImage.destroy()
    if (target.currentShadow !== null) target.currentShadow.destroy()
    target.currentImage = target.nextImage
    target.currentShadow = target.nextShadow
    target.currentImage.y = 0
    target.currentImage.opacity = 1
    target.currentShadow.y = 0
    target.nextImage = null
    target.nextShadow = null
}
