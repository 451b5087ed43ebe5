import QtQml 2.15

QtObject {
    enum ContentStates {
        DefaultState = 0,
        LoadingState = 1,
        ErrorState = 2
    }
}
