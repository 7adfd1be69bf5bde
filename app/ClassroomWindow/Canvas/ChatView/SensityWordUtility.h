#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace Base {
class SensityWordTree;
}

namespace Lyn {

class DownloadHelper;

// The sensitive-word list of the chat input: fetched into the user's cache (the copy in the resources
// when the fetch fails, or when what it fetched is no real list: unreadable, empty, fewer than
// kMinWords words, or an answer that is no list of words, such as a page of markup, a JSON body or a
// notice),
// loaded into a trie on this object's own thread, then matched on the GUI thread. Until the list is loaded
// every text passes. The owner calls stop() and wait() before destroying it.
class SensityWordUtility : public QThread {
    Q_OBJECT
public:
    // The list compiled into the program.
    static const QString kResourceListPath;
    // Its name in the user's cache folder.
    static const QString kCacheFileName;
    // A fetched list with fewer words is taken for some other one-line answer given with success
    // ("Forbidden", a portal's notice): it would let nearly every text pass for the whole class.
    static constexpr int kMinWords = 5;

    explicit SensityWordUtility(QObject* parent = nullptr);
    ~SensityWordUtility() override;

    // Fetches the list again (an existing cached file is overwritten) and loads what arrives.
    void DownloadSensityWordFile();
    // Starts the loader on the list path unless a list is already loaded or a load runs.
    void LoadSensityWordFile();
    // The first sensitive word of text as written there; empty when none or before the list is loaded.
    QString ContainSensityWord(const QString& text) const;
    // Ends a running load after its current line and keeps later loads from adding words.
    void stop();

    bool isLoaded() const { return m_loaded.load(std::memory_order_acquire); }
    QString listPath() const { return m_listPath; }
    void setListPath(const QString& path) { m_listPath = path; }

protected:
    void run() override;

private:
    enum class ListLoad { Loaded, NoWords, Stopped };
    // Adds the words of the list at path to the trie, on the loader's thread.
    ListLoad loadList(const QString& path, Base::SensityWordTree& tree);

    void onDownloadSucceed(const QString& filePath);
    void onDownloadNetError(const QString& filePath, int code, const QString& msg);

    std::atomic<bool> m_loaded{false};
    // Written by the GUI thread only; the loader reads its own copy (m_loadPath), taken before start().
    QString m_listPath;
    QString m_loadPath;
    // Made and filled by the loader; read by the GUI thread only once m_loaded is seen set.
    std::shared_ptr<Base::SensityWordTree> m_tree;
    DownloadHelper* m_downloader = nullptr;
    std::atomic<bool> m_stop{false};
};

}  // namespace Lyn
