/*
 * A modal editor for one report template file, with two views of the same template: a design page
 * and the raw XML. The design page holds a tree of page, bands and items, a property panel and a
 * live preview. The parsed template m_tpl is the shared state. Form edits go through
 * applyProperties into m_tpl, and templateChanged then rewrites the XML and schedules a preview
 * repaint. Edits to the XML only set m_sourceDirty; takeSource parses them back when the design
 * tab is shown again. m_loading blocks the signal feedback while widgets are filled by code, and
 * save writes only XML that parses.
 */
#include "printing/ReportDesigner.h"

#include "printing/ReportTemplate.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace report;

namespace {

// Tree item roles that carry the node kind, band index and item index, which currentNode reads
// back.
constexpr int kKindRole = Qt::UserRole;
constexpr int kBandRole = Qt::UserRole + 1;
constexpr int kItemRole = Qt::UserRole + 2;

// The order in which the add-band menu lists the kinds.
const BandKind kAllBands[] = {BandKind::Title,  BandKind::PageHeader, BandKind::MasterHeader,
                              BandKind::DetailHeader, BandKind::Detail, BandKind::Blank,
                              BandKind::Summary, BandKind::PageFooter};

// A millimetre spin box from 0 to max, with two decimals and half-millimetre steps.
QDoubleSpinBox* mmBox(QWidget* parent, const char* name, double max = 1000) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    s->setDecimals(2);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    s->setKeyboardTracking(false);  // one change per finished number, not per digit
    return s;
}

QString itemCaption(const Item& it) {
    // The source shown in the tree is cut to 30 characters plus an ellipsis.
    const QString text = it.source.size() > 30 ? it.source.left(30) + QStringLiteral("…") : it.source;
    switch (it.kind) {
    case ItemKind::Text: return QStringLiteral("文字 ") + text;
    case ItemKind::Line: return QStringLiteral("线条");
    case ItemKind::Box: return QStringLiteral("方框");
    case ItemKind::Barcode: return QStringLiteral("条码 ") + text;
    case ItemKind::Image: return QStringLiteral("图片 ") + text;
    }
    return {};
}

QString bandCaption(const Band& b) {
    // The caption includes the height, which is why applyProperties renames the band node after
    // every edit.
    return bandKindCaption(b.kind) + QStringLiteral("（高 %1 mm）").arg(b.height);
}

}  // namespace

TfrmReportDesign::TfrmReportDesign(const QString& path, const ReportData& data, QWidget* parent)
    : TfrmBase(parent), m_path(path), m_data(data) {
    setObjectName(QStringLiteral("frmReportDesign"));
    setWindowTitle(QStringLiteral("设计单据 - ") + QFileInfo(path).fileName());
    setModal(true);
    resize(1180, 760);

    edtXml = new QPlainTextEdit(this);
    edtXml->setObjectName(QStringLiteral("edtXml"));
    edtXml->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    edtXml->setFont(mono);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(buildDesignPage(), QStringLiteral("设计"));
    tabs->addTab(edtXml, QStringLiteral("源代码"));

    btnSave = MakeButton(this, "btnSave", QStringLiteral("保存"));
    btnCancel = MakeButton(this, "btnCancel", QStringLiteral("取消"));
    // With autoDefault off, Enter in a form field does not press Save or Cancel.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // The dialog closes only when save succeeds; otherwise it stays open with the error shown.
        if (save()) accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(ButtonRow({btnSave, btnCancel}));

    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        m_loading = true;
        edtXml->setPlainText(QString::fromUtf8(f.readAll()));
        m_loading = false;
    }
    // Connected after the file text is set, so loading the file does not count as an edit of the
    // source.
    connect(edtXml, &QPlainTextEdit::textChanged, this, &TfrmReportDesign::sourceEdited);
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Returning to the design page with unparsed XML edits parses them first. If they fail,
        // the view goes back to the source tab.
        if (index == 0 && m_sourceDirty && !takeSource()) tabs->setCurrentIndex(1);
    });
    // Marked dirty so that the first takeSource call actually parses the loaded text.
    m_sourceDirty = true;
    if (!takeSource()) tabs->setCurrentIndex(1);  // a file that does not parse opens as text
}

TfrmReportDesign::~TfrmReportDesign() {
    delete preview;  // before the printer it paints on
}

QWidget* TfrmReportDesign::buildDesignPage() {
    auto* page = new QWidget(this);

    tvParts = new QTreeWidget(page);
    tvParts->setObjectName(QStringLiteral("tvParts"));
    tvParts->setHeaderLabel(QStringLiteral("模板结构"));
    tvParts->header()->setStretchLastSection(true);
    // Every selection change refills the property panel for the new node.
    connect(tvParts, &QTreeWidget::currentItemChanged, this, &TfrmReportDesign::showProperties);

    btnAddText = MakeButton(page, "btnAddText", QStringLiteral("添加文字"));
    btnAddBand = MakeButton(page, "btnAddBand", QStringLiteral("添加区域"));
    btnAddImage = MakeButton(page, "btnAddImage", QStringLiteral("添加图片"));
    btnDelete = MakeButton(page, "btnDelete", QStringLiteral("删除"));
    for (QPushButton* b : {btnAddText, btnAddImage, btnAddBand, btnDelete}) b->setAutoDefault(false);
    connect(btnAddText, &QPushButton::clicked, this, &TfrmReportDesign::addText);
    connect(btnAddImage, &QPushButton::clicked, this, [this] {
        const QString file = chooseImage();
        if (!file.isEmpty()) addImage(file);
    });
    // The image picker is kept as a function member, and addImage takes the file it returns. It
    // opens in the template's folder.
    chooseImage = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("添加图片"), QFileInfo(m_path).absolutePath(),
                                            QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"));
    };
    connect(btnDelete, &QPushButton::clicked, this, &TfrmReportDesign::deleteCurrent);
    auto* bandMenu = new QMenu(btnAddBand);
    // The menu is rebuilt on every opening and lists only the band kinds the template lacks, so
    // one band per kind is kept.
    connect(bandMenu, &QMenu::aboutToShow, this, [this, bandMenu] {
        bandMenu->clear();
        for (BandKind k : kAllBands)
            if (m_tpl && !m_tpl->band(k))
                bandMenu->addAction(bandKindCaption(k), this, [this, k] { addBand(k); });
    });
    btnAddBand->setMenu(bandMenu);

    // Page set-up.
    auto* pagePanel = new QWidget(page);
    auto* pageForm = new QFormLayout(pagePanel);
    cbPageSize = new QComboBox(pagePanel);
    cbPageSize->setObjectName(QStringLiteral("cbPageSize"));
    // Editable so that a custom "WxH" millimetre size can be typed, which pageSizeFromName then
    // checks.
    cbPageSize->setEditable(true);
    cbPageSize->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"), QStringLiteral("B5"),
                          QStringLiteral("Letter"), QStringLiteral("241x140"), QStringLiteral("60x40")});
    cbPageSize->setToolTip(QStringLiteral("纸张名称，或“宽x高”毫米数"));
    cbOrientation = new QComboBox(pagePanel);
    cbOrientation->setObjectName(QStringLiteral("cbOrientation"));
    cbOrientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    pageForm->addRow(QStringLiteral("纸张："), cbPageSize);
    pageForm->addRow(QStringLiteral("方向："), cbOrientation);
    const char* const marginNames[] = {"spMarginLeft", "spMarginTop", "spMarginRight", "spMarginBottom"};
    const QString marginCaptions[] = {QStringLiteral("左边距："), QStringLiteral("上边距："),
                                      QStringLiteral("右边距："), QStringLiteral("下边距：")};
    // The margins are indexed left, top, right, bottom, the same order that showProperties and
    // applyProperties use.
    for (int i = 0; i < 4; ++i) {
        spMargins[i] = mmBox(pagePanel, marginNames[i], 100);
        pageForm->addRow(marginCaptions[i], spMargins[i]);
    }

    // Band.
    auto* bandPanel = new QWidget(page);
    auto* bandForm = new QFormLayout(bandPanel);
    spBandHeight = mmBox(bandPanel, "spBandHeight");
    spColumns = new QSpinBox(bandPanel);
    spColumns->setObjectName(QStringLiteral("spColumns"));
    spColumns->setRange(1, 20);
    spColumns->setKeyboardTracking(false);
    spColumnWidth = mmBox(bandPanel, "spColumnWidth");
    bandForm->addRow(QStringLiteral("高度："), spBandHeight);
    bandForm->addRow(QStringLiteral("分栏数（仅明细）："), spColumns);
    bandForm->addRow(QStringLiteral("栏宽："), spColumnWidth);

    // Item.
    auto* itemPanel = new QWidget(page);
    auto* itemForm = new QFormLayout(itemPanel);
    edtText = new QLineEdit(itemPanel);
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->setToolTip(QStringLiteral("[主表.\"字段\"]、[从表.\"字段\"]、[变量]、[SmallToBig(主表.\"BillMoney\")]；[[ 表示 ["));
    cbField = new QComboBox(itemPanel);
    cbField->setObjectName(QStringLiteral("cbField"));
    spX = mmBox(itemPanel, "spX");
    spY = mmBox(itemPanel, "spY");
    spW = mmBox(itemPanel, "spW");
    spH = mmBox(itemPanel, "spH");
    spFontSize = new QDoubleSpinBox(itemPanel);
    spFontSize->setObjectName(QStringLiteral("spFontSize"));
    spFontSize->setRange(1, 72);
    spFontSize->setDecimals(1);
    spFontSize->setSuffix(QStringLiteral(" 磅"));
    spFontSize->setKeyboardTracking(false);
    chkBold = new QCheckBox(QStringLiteral("粗体"), itemPanel);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkFrame = new QCheckBox(QStringLiteral("边框"), itemPanel);
    chkFrame->setObjectName(QStringLiteral("chkFrame"));
    cbAlign = new QComboBox(itemPanel);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->addItems({QStringLiteral("居左"), QStringLiteral("居中"), QStringLiteral("居右")});
    edtFormat = new QLineEdit(itemPanel);
    edtFormat->setObjectName(QStringLiteral("edtFormat"));
    edtFormat->setPlaceholderText(QStringLiteral("如 #,##0.00 或 yyyy-MM-dd"));
    cbBarcodeType = new QComboBox(itemPanel);
    cbBarcodeType->setObjectName(QStringLiteral("cbBarcodeType"));
    cbBarcodeType->addItems({QStringLiteral("code128"), QStringLiteral("ean13"), QStringLiteral("code39"),
                             QStringLiteral("qrcode")});
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(chkBold);
    styleRow->addWidget(chkFrame);
    styleRow->addWidget(cbAlign);
    itemForm->addRow(QStringLiteral("内容："), edtText);
    itemForm->addRow(QString(), cbField);
    itemForm->addRow(QStringLiteral("左："), spX);
    itemForm->addRow(QStringLiteral("上："), spY);
    itemForm->addRow(QStringLiteral("宽："), spW);
    itemForm->addRow(QStringLiteral("高："), spH);
    itemForm->addRow(QStringLiteral("字号："), spFontSize);
    itemForm->addRow(QString(), styleRow);
    itemForm->addRow(QStringLiteral("显示格式："), edtFormat);
    itemForm->addRow(QStringLiteral("条码类型："), cbBarcodeType);

    // The stack index is set to int(NodeKind), so the panels must be added in the order page,
    // band, item.
    stkProps = new QStackedWidget(page);
    stkProps->setObjectName(QStringLiteral("stkProps"));
    stkProps->addWidget(pagePanel);
    stkProps->addWidget(bandPanel);
    stkProps->addWidget(itemPanel);

    lbStatus = new QLabel(page);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    lbStatus->setStyleSheet(QStringLiteral("color: #c00000;"));

    // Every edit of the form goes into the template at once.
    for (QDoubleSpinBox* s : {spMargins[0], spMargins[1], spMargins[2], spMargins[3], spBandHeight, spColumnWidth,
                              spX, spY, spW, spH, spFontSize})
        connect(s, &QDoubleSpinBox::valueChanged, this, &TfrmReportDesign::applyProperties);
    connect(spColumns, &QSpinBox::valueChanged, this, &TfrmReportDesign::applyProperties);
    for (QComboBox* c : {cbOrientation, cbAlign, cbBarcodeType})
        connect(c, &QComboBox::currentIndexChanged, this, &TfrmReportDesign::applyProperties);
    connect(cbPageSize, &QComboBox::currentTextChanged, this, &TfrmReportDesign::applyProperties);
    for (QCheckBox* c : {chkBold, chkFrame}) connect(c, &QCheckBox::toggled, this, &TfrmReportDesign::applyProperties);
    for (QLineEdit* e : {edtText, edtFormat}) connect(e, &QLineEdit::textChanged, this, &TfrmReportDesign::applyProperties);
    // Index 0 is the "插入字段…" prompt. Any other entry is inserted at the cursor in the content
    // field.
    connect(cbField, &QComboBox::activated, this, [this](int index) {
        if (index <= 0) return;
        edtText->insert(cbField->itemText(index));
        // Resetting to the prompt lets the same entry be picked again.
        cbField->setCurrentIndex(0);
        applyProperties();
        edtText->setFocus();
    });

    auto* left = new QWidget(page);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(tvParts, 1);
    leftLayout->addLayout(ButtonRow({btnAddText, btnAddImage, btnAddBand, btnDelete}));
    leftLayout->addWidget(stkProps);
    leftLayout->addWidget(lbStatus);

    // The preview paints on a screen-resolution printer that the dialog owns.
    m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    preview = new QPrintPreviewWidget(m_printer.get(), page);
    preview->setObjectName(QStringLiteral("preview"));
    connect(preview, &QPrintPreviewWidget::paintRequested, this, &TfrmReportDesign::paintPreview);
    // The single-shot timer restarts on every change, so a burst of edits repaints the preview
    // once, 150 ms after the last one.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(150);
    connect(m_previewTimer, &QTimer::timeout, preview, &QPrintPreviewWidget::updatePreview);

    auto* split = new QSplitter(Qt::Horizontal, page);
    split->addWidget(left);
    split->addWidget(preview);
    split->setStretchFactor(1, 1);
    split->setSizes({420, 740});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(split);
    return page;
}

// Selects the band node when item is negative, the item node when both indices match, and the page
// node otherwise. m_loading keeps tree signals from refilling the panel mid-build.
void TfrmReportDesign::rebuildTree(int band, int item) {
    m_loading = true;
    tvParts->clear();
    auto* pageNode = new QTreeWidgetItem(tvParts, {QStringLiteral("页面设置")});
    pageNode->setData(0, kKindRole, int(NodeKind::Page));
    QTreeWidgetItem* select = pageNode;
    for (int b = 0; m_tpl && b < m_tpl->bands.size(); ++b) {
        const Band& bd = m_tpl->bands[b];
        auto* bandNode = new QTreeWidgetItem(tvParts, {bandCaption(bd)});
        bandNode->setData(0, kKindRole, int(NodeKind::Band));
        bandNode->setData(0, kBandRole, b);
        if (b == band && item < 0) select = bandNode;
        for (int i = 0; i < bd.items.size(); ++i) {
            auto* itemNode = new QTreeWidgetItem(bandNode, {itemCaption(bd.items[i])});
            itemNode->setData(0, kKindRole, int(NodeKind::Item));
            itemNode->setData(0, kBandRole, b);
            itemNode->setData(0, kItemRole, i);
            if (b == band && i == item) select = itemNode;
        }
    }
    tvParts->expandAll();
    m_loading = false;
    tvParts->setCurrentItem(select);
    showProperties();
}

// The band and item fields stay -1 when the node lacks those roles. The page node has neither, and
// a band node has no item.
TfrmReportDesign::Node TfrmReportDesign::currentNode() const {
    Node n;
    const QTreeWidgetItem* it = tvParts->currentItem();
    if (!it) return n;
    n.kind = NodeKind(it->data(0, kKindRole).toInt());
    n.band = it->data(0, kBandRole).isValid() ? it->data(0, kBandRole).toInt() : -1;
    n.item = it->data(0, kItemRole).isValid() ? it->data(0, kItemRole).toInt() : -1;
    return n;
}

// Selects the first band of that kind, or one of its items; item -1 selects the band itself.
// Returns false when there is no such band or the item index is past its end.
bool TfrmReportDesign::selectNode(BandKind kind, int item) {
    if (!m_tpl) return false;
    for (int b = 0; b < m_tpl->bands.size(); ++b)
        if (m_tpl->bands[b].kind == kind) {
            if (item >= m_tpl->bands[b].items.size()) return false;
            rebuildTree(b, item);
            return true;
        }
    return false;
}

void TfrmReportDesign::showProperties() {
    // applyProperties checks the same flag, so filling the widgets here never writes back into the
    // template.
    if (m_loading || !m_tpl) return;
    m_loading = true;
    const Node n = currentNode();
    stkProps->setCurrentIndex(int(n.kind));
    // The page node has no items, so adding and deleting are turned off there.
    btnAddText->setEnabled(n.kind != NodeKind::Page);
    btnAddImage->setEnabled(n.kind != NodeKind::Page);
    btnDelete->setEnabled(n.kind != NodeKind::Page);
    if (n.kind == NodeKind::Page) {
        cbPageSize->setCurrentText(pageSizeName(m_tpl->pageSize));
        cbOrientation->setCurrentIndex(m_tpl->orientation == QPageLayout::Landscape ? 1 : 0);
        const double m[4] = {m_tpl->margins.left(), m_tpl->margins.top(), m_tpl->margins.right(),
                             m_tpl->margins.bottom()};
        for (int i = 0; i < 4; ++i) spMargins[i]->setValue(m[i]);
    } else if (n.kind == NodeKind::Band) {
        const Band& b = m_tpl->bands[n.band];
        spBandHeight->setValue(b.height);
        spColumns->setValue(b.columns);
        spColumnWidth->setValue(b.columnWidth);
        // Only the detail band can be split into columns.
        spColumns->setEnabled(b.kind == BandKind::Detail);
        spColumnWidth->setEnabled(b.kind == BandKind::Detail);
    } else {
        const Item& it = m_tpl->bands[n.band].items[n.item];
        const bool text = it.kind == ItemKind::Text;
        const bool expressions = text || it.kind == ItemKind::Barcode;
        edtText->setText(it.source);  // an image: its file
        edtText->setEnabled(expressions || it.kind == ItemKind::Image);
        cbField->setEnabled(expressions);
        fillFieldList();
        spX->setValue(it.x);
        spY->setValue(it.y);
        // A line runs from (x, y) by (w, h), which may point up or left.
        for (QDoubleSpinBox* sp : {spW, spH}) sp->setMinimum(it.kind == ItemKind::Line ? -1000 : 0);
        spW->setValue(it.w);
        spH->setValue(it.h);
        // A font size of 0 or less is shown as 9.
        spFontSize->setValue(it.fontSize > 0 ? it.fontSize : 9);
        chkBold->setChecked(it.bold);
        chkFrame->setChecked(it.frame);
        // AlignHCenter is tested before AlignRight. Index 1 means centred, 2 right and 0 left.
        cbAlign->setCurrentIndex(it.align & Qt::AlignHCenter ? 1 : it.align & Qt::AlignRight ? 2 : 0);
        edtFormat->setText(it.format);
        cbBarcodeType->setCurrentText(it.symbology);
        for (QWidget* w : std::initializer_list<QWidget*>{spFontSize, chkBold, chkFrame, cbAlign, edtFormat})
            w->setEnabled(text);
        cbBarcodeType->setEnabled(it.kind == ItemKind::Barcode);
    }
    m_loading = false;
}

void TfrmReportDesign::applyProperties() {
    if (m_loading || !m_tpl) return;
    const Node n = currentNode();
    lbStatus->clear();
    if (n.kind == NodeKind::Page) {
        // An invalid size keeps the previous page size and shows the reason; orientation and
        // margins are still applied.
        if (const auto size = pageSizeFromName(cbPageSize->currentText()))
            m_tpl->pageSize = *size;
        else
            lbStatus->setText(QStringLiteral("纸张“%1”无效：应为纸张名称（A4、A5、A3、B5、Letter）或“宽x高”毫米数")
                                  .arg(cbPageSize->currentText()));
        m_tpl->orientation = cbOrientation->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
        m_tpl->margins = QMarginsF(spMargins[0]->value(), spMargins[1]->value(), spMargins[2]->value(),
                                   spMargins[3]->value());
    } else if (n.kind == NodeKind::Band) {
        Band& b = m_tpl->bands[n.band];
        b.height = spBandHeight->value();
        if (b.kind == BandKind::Detail) {
            b.columns = spColumns->value();
            b.columnWidth = spColumnWidth->value();
            // The value is kept despite the warning; the status label only flags it.
            if (b.columns > 1 && b.columnWidth <= 0)
                lbStatus->setText(QStringLiteral("分栏需要大于 0 的栏宽"));
        }
        tvParts->currentItem()->setText(0, bandCaption(b));
    } else {
        Item& it = m_tpl->bands[n.band].items[n.item];
        // Lines and boxes carry no source text.
        if (it.kind != ItemKind::Line && it.kind != ItemKind::Box) {
            QString reason;
            // When the source is rejected, the reason is shown, and the position and size below
            // are still written.
            if (!setItemSource(it, edtText->text(), reason, QFileInfo(m_path).absolutePath()))
                lbStatus->setText(QStringLiteral("内容有错误，未采用：") + reason);
        }
        it.x = spX->value();
        it.y = spY->value();
        it.w = spW->value();
        it.h = spH->value();
        if (it.kind == ItemKind::Text) {
            it.fontSize = spFontSize->value();
            it.bold = chkBold->isChecked();
            it.frame = chkFrame->isChecked();
            const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            // Only the horizontal alignment comes from the combo box, and the item's vertical
            // alignment bits are kept. std::max guards against index -1 when the box is empty.
            it.align = h[std::max(0, cbAlign->currentIndex())] | (it.align & Qt::AlignVertical_Mask);
            it.format = edtFormat->text().trimmed();
        }
        if (it.kind == ItemKind::Barcode) it.symbology = cbBarcodeType->currentText();
        tvParts->currentItem()->setText(0, itemCaption(it));
    }
    templateChanged();
}

void TfrmReportDesign::templateChanged() {
    // m_loading keeps this rewrite from marking the source dirty. The XML now matches m_tpl, so
    // the dirty flag is cleared.
    m_loading = true;
    edtXml->setPlainText(QString::fromUtf8(writeTemplate(*m_tpl)));
    m_loading = false;
    m_sourceDirty = false;
    // The printer takes the new page layout before the preview repaints on it.
    m_printer->setPageLayout(m_tpl->pageLayout());
    m_previewTimer->start();
}

void TfrmReportDesign::sourceEdited() {
    if (!m_loading) m_sourceDirty = true;
}

// Reads the XML page into the form; false (with the reason shown) when it
// does not parse.
bool TfrmReportDesign::takeSource() {
    // The template's folder is passed along with its name, which lets relative image paths
    // resolve.
    const ParseResult parsed = parseTemplate(edtXml->toPlainText().toUtf8(), QFileInfo(m_path).fileName(),
                                             QFileInfo(m_path).absolutePath());
    if (!parsed.ok()) {
        lbStatus->setText(parsed.error.text());
        // A message box appears only once the dialog is visible; during construction the status
        // label carries the error alone.
        if (isVisible()) ErrorBox(QStringLiteral("模版有错误：") + parsed.error.text());
        return false;
    }
    // The whole template is replaced, and the tree is rebuilt with the page node selected.
    m_tpl = parsed.tpl;
    m_sourceDirty = false;
    lbStatus->clear();
    rebuildTree();
    m_printer->setPageLayout(m_tpl->pageLayout());
    m_previewTimer->start();
    return true;
}

void TfrmReportDesign::addText() {
    Item it;
    it.kind = ItemKind::Text;
    addItem(it, QStringLiteral("新文字"));
}

void TfrmReportDesign::addImage(const QString& file) {
    // Kept relative when the picture lies beside the template, so the
    // Reports folder can be copied as a whole.
    const QDir dir(QFileInfo(m_path).absolutePath());
    const QString relative = dir.relativeFilePath(file);
    Item it;
    it.kind = ItemKind::Image;
    it.w = 30;
    it.h = 15;
    // A picture outside the template's folder (its relative path starts with "..") is stored with
    // its absolute path.
    addItem(it, relative.startsWith(QLatin1String("..")) ? QFileInfo(file).absoluteFilePath() : relative);
}

// Adds to the band of the current band or item node; with the page node selected it does nothing.
void TfrmReportDesign::addItem(Item it, const QString& source) {
    const Node n = currentNode();
    if (!m_tpl || n.kind == NodeKind::Page) return;
    Band& b = m_tpl->bands[n.band];
    if (it.w <= 0) it.w = 30;
    // The height defaults to 6 mm and is capped by the band height. For example, a 4 mm band gives
    // h = 4, and a band of height 0 gives 6.
    it.h = std::min(it.h > 0 ? it.h : 6.0, b.height > 0 ? b.height : 6.0);
    it.fontFamily = m_tpl->fontFamily;
    QString reason;
    // The reason is ignored here; the new item is added even if its source is rejected.
    setItemSource(it, source, reason, QFileInfo(m_path).absolutePath());
    b.items.append(it);
    rebuildTree(n.band, int(b.items.size()) - 1);
    templateChanged();
    // Focus moves to the content field with its text selected, ready to be typed over.
    edtText->setFocus();
    edtText->selectAll();
}

void TfrmReportDesign::addBand(BandKind kind) {
    if (!m_tpl || m_tpl->band(kind)) return;
    Band b;
    b.kind = kind;
    b.height = 10;
    // Kept in printing order, so the tree reads top to bottom.
    int at = 0;
    while (at < m_tpl->bands.size() && m_tpl->bands[at].kind < kind) ++at;
    m_tpl->bands.insert(at, b);
    rebuildTree(at);
    templateChanged();
}

void TfrmReportDesign::deleteCurrent() {
    const Node n = currentNode();
    if (!m_tpl || n.kind == NodeKind::Page) return;
    if (n.kind == NodeKind::Item) {
        m_tpl->bands[n.band].items.removeAt(n.item);
        // Selects the same position or, after deleting the last item, the one before it. Deleting
        // a band's only item gives min(0, -1) = -1, which selects the band node.
        rebuildTree(n.band, std::min(n.item, int(m_tpl->bands[n.band].items.size()) - 1));
    } else {
        // Removes the band together with all its items; selection returns to the page node.
        m_tpl->bands.removeAt(n.band);
        rebuildTree();
    }
    templateChanged();
}

// What "插入字段…" offers: the columns of the data being printed, the fields
// the template already uses, and the variables.
void TfrmReportDesign::fillFieldList() {
    QStringList entries;
    auto add = [&](const QString& e) {
        // Duplicates are dropped and the first-seen order is kept.
        if (!entries.contains(e)) entries << e;
    };
    for (auto it = m_data.master.constBegin(); it != m_data.master.constEnd(); ++it)
        add(QStringLiteral("[主表.\"%1\"]").arg(it.key()));
    // Detail keys are taken from the first line only.
    if (!m_data.detail.isEmpty())
        for (auto it = m_data.detail.first().constBegin(); it != m_data.detail.first().constEnd(); ++it)
            add(QStringLiteral("[从表.\"%1\"]").arg(it.key()));
    // Fields the template already uses are offered even when the current data lacks them.
    for (const Band& b : m_tpl->bands)
        for (const Item& i : b.items)
            for (const TextPart& p : i.parts)
                if (p.expr && p.expr->kind == Expr::Kind::Field)
                    add(QStringLiteral("[%1.\"%2\"]").arg(p.expr->dataset, p.expr->name));
    for (const char* v : {"CompanyName", "CompanyAddress", "CompanyPhone", "CompanyFax", "CompanyMan", "CompanyEmail",
                          "htBeginDate", "htEndDate", "RecordCount", "SumRow", "Line", "Page", "TotalPages"})
        add(QStringLiteral("[%1]").arg(QLatin1String(v)));
    for (auto it = m_data.variables.constBegin(); it != m_data.variables.constEnd(); ++it)
        add(QStringLiteral("[%1]").arg(it.key()));
    cbField->clear();
    // The prompt stays at index 0, which the activated handler ignores.
    cbField->addItem(QStringLiteral("插入字段…"));
    cbField->addItems(entries);
}

void TfrmReportDesign::paintPreview(QPrinter* printer) {
    if (!m_tpl) return;
    // Rendering errors go to the status label rather than a message box, since repaints happen
    // repeatedly.
    const RenderResult r = renderReport(*m_tpl, m_data, *printer);
    if (!r.ok) lbStatus->setText(QStringLiteral("无法打印：") + r.error.text());
}

bool TfrmReportDesign::save() {
    // The XML text is saved as written, so edits on the source tab are kept as long as they parse.
    const QByteArray xml = edtXml->toPlainText().toUtf8();
    const ParseResult parsed = parseTemplate(xml, QFileInfo(m_path).fileName());
    if (!parsed.ok()) {
        ErrorBox(QStringLiteral("模版有错误，未保存：") + parsed.error.text());
        return false;
    }
    QSaveFile out(m_path);
    // QSaveFile replaces the file only on commit, so a failed write leaves the existing template
    // intact.
    if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size() || !out.commit()) {
        ErrorBox(QStringLiteral("模版保存失败：") + out.errorString());
        return false;
    }
    return true;
}
