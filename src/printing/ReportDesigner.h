#pragma once
// The template editor of "设计单据". The "设计" page lists the page set-up,
// the bands and their items in a tree; choosing one shows its properties in
// a form, and every change shows at once in the preview beside it, printed
// with the data of the report being printed. The "源代码" page holds the same
// template as XML for edits the form does not offer. Saving checks the
// template with its parser first: one that does not parse is not written and
// its error (file and line) is shown.
#include "printing/ReportEngine.h"
#include "shell/UnitBaseForm.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmReportDesign : public TfrmBase {
    Q_OBJECT
public:
    // `data`: what the preview prints (the report window's prepared data).
    explicit TfrmReportDesign(const QString& path, const report::ReportData& data = {}, QWidget* parent = nullptr);
    ~TfrmReportDesign() override;

    // Checks and writes the template; false after the error message.
    bool save();

    // The template as the form holds it; empty while the source does not parse.
    const std::optional<report::ReportTemplate>& edited() const { return m_tpl; }
    // The picture "添加图片" adds; empty: cancelled. Replaceable in tests.
    std::function<QString()> chooseImage;

    // Selects the band of `kind` and, when item >= 0, its item number `item`.
    bool selectNode(report::BandKind kind, int item = -1);

    QTabWidget* tabs = nullptr;
    QTreeWidget* tvParts = nullptr;   // 页面设置, bands, items
    QStackedWidget* stkProps = nullptr;
    // Page
    QComboBox* cbPageSize = nullptr;  // A4, A5, A3, B5, Letter or WIDTHxHEIGHT
    QComboBox* cbOrientation = nullptr;
    QDoubleSpinBox* spMargins[4] = {};  // left, top, right, bottom
    // Band
    QDoubleSpinBox* spBandHeight = nullptr;
    QSpinBox* spColumns = nullptr;
    QDoubleSpinBox* spColumnWidth = nullptr;
    // Item
    QLineEdit* edtText = nullptr;     // text, or a barcode's value
    QComboBox* cbField = nullptr;     // "插入字段…": fields, variables, functions
    QDoubleSpinBox* spX = nullptr;
    QDoubleSpinBox* spY = nullptr;
    QDoubleSpinBox* spW = nullptr;
    QDoubleSpinBox* spH = nullptr;
    QDoubleSpinBox* spFontSize = nullptr;
    QCheckBox* chkBold = nullptr;
    QCheckBox* chkFrame = nullptr;
    QComboBox* cbAlign = nullptr;     // 居左, 居中, 居右
    QLineEdit* edtFormat = nullptr;
    QComboBox* cbBarcodeType = nullptr;
    QPushButton* btnAddText = nullptr;
    QPushButton* btnAddImage = nullptr;
    QPushButton* btnAddBand = nullptr;
    QPushButton* btnDelete = nullptr;
    QLabel* lbStatus = nullptr;       // why a text or the template does not print
    QPrintPreviewWidget* preview = nullptr;
    QPlainTextEdit* edtXml = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    enum class NodeKind { Page, Band, Item };
    struct Node {
        NodeKind kind = NodeKind::Page;
        int band = -1;
        int item = -1;
    };

    QWidget* buildDesignPage();
    void rebuildTree(int band = -1, int item = -1);
    Node currentNode() const;
    void showProperties();
    void applyProperties();
    void templateChanged();
    void sourceEdited();
    bool takeSource();
    void addText();
    void addImage(const QString& file);
    void addItem(report::Item it, const QString& source);
    void addBand(report::BandKind kind);
    void deleteCurrent();
    void fillFieldList();
    void paintPreview(QPrinter* printer);

    QString m_path;
    report::ReportData m_data;
    std::optional<report::ReportTemplate> m_tpl;
    bool m_loading = false;       // filling widgets: their signals change nothing
    bool m_sourceDirty = false;   // the XML was edited since the form last read it
    QTimer* m_previewTimer = nullptr;
    std::unique_ptr<QPrinter> m_printer;  // the preview's page device
};
