#include "data/ModuleCatalogue.h"

// The rights tree of an account set, in menu order.
//
// Keys: a top-level menu is 100, 200, … 800; its items follow it (101, 102, …).
// The controls a window switches off hang under the menu item that opens the
// window and are numbered item × 100 + n (the purchase list's "审核" is 30106
// under 301), so every parent key is smaller than the keys below it.
//
// Windows look their controls up by the name of their parent entry
// (ModuleIfTrue), comparing without regard to case. A bill list and its bill
// window share one parent entry, so a button name that occurs in both (btnAdd,
// btnSh, btnPrint) is one right covering both. The opening-balance windows ask
// for "mmYsInit"/"mmYfInit" rather than their menu items' names; those two
// entries sit below the menu items and carry the windows' controls.
//
// A menu item marked kSep has a separator line above it in its menu.
//
// Listed are the controls that act on data: add, edit, delete, view, save,
// audit and cancel the audit, print, export, import and the bulk actions.
// Closing, refreshing, moving between rows, column set-up and the search
// controls are open to everyone and have no entry.

constexpr bool kSep = true;

// clang-format off
static constexpr ModuleEntry kModules[] = {
    // key  up     enName                chName                  ifForm  separatorBefore
    // ---- 系统管理 ----
    {100,   0,     "mmMenuSys",          "系统管理",             0},
    {101,   100,   "mmSysSet",           "系统参数设置",         1},
    {102,   100,   "mmNetConn",          "服务器连接设置",       1},
    // TfrmUserManager (operator manager)
    {103,   100,   "mmOperMan",          "系统操作员管理",       1, kSep},
    {10301, 103,   "btnAdd",             "新建",                 0},
    {10302, 103,   "btnMod",             "修改",                 0},
    {10303, 103,   "btnDel",             "删除",                 0},
    {10304, 103,   "btnSave",            "保存权限",             0},
    {104,   100,   "mmModWen",           "修改密码提示问题",     1},
    {105,   100,   "mmModPas",           "修改我的登陆密码",     1},
    {106,   100,   "mmBackup",           "备份当前账套数据",     1, kSep},
    {107,   100,   "mmRest",             "恢复旧的账套数据",     1},
    {108,   100,   "mmReBuildData",      "压缩整理当前账套",     1},
    {109,   100,   "mmSQL",              "SQL脚本维护工具",      1},
    {110,   100,   "mmLog",              "系统操作日志跟踪",     1},
    {111,   100,   "mmClean",            "系统状态初始化管理",   1, kSep},
    {112,   100,   "mmClose",            "关闭打开的所有页面",   1},
    {113,   100,   "N9",                 "重启软件",             1, kSep},
    {114,   100,   "mmLock",             "锁定系统",             1},
    {115,   100,   "mmOut",              "退出系统",             1},

    // ---- 基础资料 ----
    {200,   0,     "mmMenuBase",         "基础资料",             0},
    // TfrmZlCustom (partner list)
    {201,   200,   "mmCustom",           "客户供应商管理",       1},
    {20101, 201,   "btnClass",           "分类操作",             0},
    {20102, 201,   "btnAdd",             "新增",                 0},
    {20103, 201,   "btnMod",             "修改",                 0},
    {20104, 201,   "btnDel",             "删除",                 0},
    {20105, 201,   "btnPrint",           "导入",                 0},
    {20106, 201,   "btnExcel",           "导出",                 0},
    {20107, 201,   "btnIMCode",          "生成拼音简码",         0},
    // TfrmZlEmployee (employee list)
    {202,   200,   "mmEmp",              "公司职员管理",         1},
    {20201, 202,   "btnClass",           "分类操作",             0},
    {20202, 202,   "btnAdd",             "新增",                 0},
    {20203, 202,   "btnMod",             "修改",                 0},
    {20204, 202,   "btnDel",             "删除",                 0},
    {20205, 202,   "btnPrint",           "导入",                 0},
    {20206, 202,   "btnExcel",           "导出",                 0},
    {20207, 202,   "btnIMCode",          "生成拼音简码",         0},
    // TfrmZlSp (product list)
    {203,   200,   "mmSpInfo",           "商品资料管理",         1},
    {20301, 203,   "btnClass",           "分类操作",             0},
    {20302, 203,   "btnAdd",             "新增",                 0},
    {20303, 203,   "btnMod",             "修改",                 0},
    {20304, 203,   "btnDel",             "删除",                 0},
    {20305, 203,   "btnPrint",           "导入",                 0},
    {20306, 203,   "btnExcel",           "导出",                 0},
    {20307, 203,   "btnBatch",           "批量设置",             0},
    {20308, 203,   "btnBarCode",         "打印条码标签",         0},
    {204,   200,   "mmPinPai",           "商品品牌管理",         1, kSep},
    {205,   200,   "mmkg",               "规格型号管理",         1},
    {206,   200,   "mmDW",               "计量单位管理",         1},
    {207,   200,   "mmColor",            "商品颜色管理",         1},
    // TfrmZlCKInfo (warehouse list); it asks for "mmCKInfo", names match without regard to case
    {208,   200,   "mmCkInfo",           "存货仓库管理",         1, kSep},
    {20801, 208,   "btnAdd",             "新增",                 0},
    {20802, 208,   "btnMod",             "修改",                 0},
    {20803, 208,   "btnDel",             "删除",                 0},
    {20804, 208,   "btnExcel",           "导出",                 0},
    {209,   200,   "mmFeeClass",         "费用类型管理",         1},
    // TfrmZlBank (bank account list)
    {210,   200,   "mmBank",             "结算帐户管理",         1},
    {21001, 210,   "btnAdd",             "新增",                 0},
    {21002, 210,   "btnMod",             "修改",                 0},
    {21003, 210,   "btnDel",             "删除",                 0},
    {21004, 210,   "btnExcel",           "导出",                 0},
    {211,   200,   "mmMoneyType",        "结算方式管理",         1},

    // ---- 进销管理 ----
    {300,   0,     "mmMenuTrade",        "进销管理",             0},
    // TfrmCKJH and TfrmCKJHBill (purchase)
    {301,   300,   "mmCKJH",             "采购入库单管理",       1},
    {30101, 301,   "btnAdd",             "新开单",               0},
    {30102, 301,   "btnMod",             "修改",                 0},
    {30103, 301,   "btnDel",             "删除",                 0},
    {30104, 301,   "btnView",            "查看",                 0},
    {30105, 301,   "btnSave",            "保存",                 0},
    {30106, 301,   "btnSh",              "审核",                 0},
    {30107, 301,   "btnUnSh",            "去审",                 0},
    {30108, 301,   "btnPrint",           "打印",                 0},
    {30109, 301,   "btnExcel",           "导出",                 0},
    {30110, 301,   "btnQueryPrice",      "近期价格比较",         0},
    // TfrmCKTH and TfrmCKTHBill (purchase return)
    {302,   300,   "mmCKTH",             "采购退货单管理",       1},
    {30201, 302,   "btnAdd",             "新开单",               0},
    {30202, 302,   "btnMod",             "修改",                 0},
    {30203, 302,   "btnDel",             "删除",                 0},
    {30204, 302,   "btnView",            "查看",                 0},
    {30205, 302,   "btnSave",            "保存",                 0},
    {30206, 302,   "btnSh",              "审核",                 0},
    {30207, 302,   "btnUnSh",            "去审",                 0},
    {30208, 302,   "btnPrint",           "打印",                 0},
    {30209, 302,   "btnExcel",           "导出",                 0},
    {30210, 302,   "btnQueryPrice",      "近期价格比较",         0},
    // TfrmSXCH and TfrmSXCHBill (sale)
    {303,   300,   "mmSXCH",             "销售出库单管理",       1, kSep},
    {30301, 303,   "btnAdd",             "新开单",               0},
    {30302, 303,   "btnMod",             "修改",                 0},
    {30303, 303,   "btnDel",             "删除",                 0},
    {30304, 303,   "btnView",            "查看",                 0},
    {30305, 303,   "btnSave",            "保存",                 0},
    {30306, 303,   "btnSh",              "审核",                 0},
    {30307, 303,   "btnUnSh",            "去审",                 0},
    {30308, 303,   "btnPrint",           "打印",                 0},
    {30309, 303,   "btnExcel",           "导出",                 0},
    {30310, 303,   "btnQueryPrice",      "近期价格比较",         0},
    // TfrmSXTH and TfrmSXTHBill (sales return)
    {304,   300,   "mmSXTH",             "销售退货单管理",       1},
    {30401, 304,   "btnAdd",             "新开单",               0},
    {30402, 304,   "btnMod",             "修改",                 0},
    {30403, 304,   "btnDel",             "删除",                 0},
    {30404, 304,   "btnView",            "查看",                 0},
    {30405, 304,   "btnSave",            "保存",                 0},
    {30406, 304,   "btnSh",              "审核",                 0},
    {30407, 304,   "btnUnSh",            "去审",                 0},
    {30408, 304,   "btnPrint",           "打印",                 0},
    {30409, 304,   "btnExcel",           "导出",                 0},
    {30410, 304,   "btnQueryPrice",      "近期价格比较",         0},

    // ---- 仓库管理 ----
    {400,   0,     "mmMenuStock",        "仓库管理",             0},
    {401,   400,   "mmInOutType",        "出入库类型设置",       1},
    // TfrmSPRK and TfrmSPRKBill (other stock-in)
    {402,   400,   "mmRKDJ",             "其它入库单管理",       1, kSep},
    {40201, 402,   "btnAdd",             "新开单",               0},
    {40202, 402,   "btnMod",             "修改",                 0},
    {40203, 402,   "btnDel",             "删除",                 0},
    {40204, 402,   "btnView",            "查看",                 0},
    {40205, 402,   "btnSave",            "保存",                 0},
    {40206, 402,   "btnSh",              "审核",                 0},
    {40207, 402,   "btnUnSh",            "去审",                 0},
    {40208, 402,   "btnPrint",           "打印",                 0},
    {40209, 402,   "btnExcel",           "导出",                 0},
    // TfrmSPCK and TfrmSPCKBill (other stock-out)
    {403,   400,   "mmCKDJ",             "其它出库单管理",       1},
    {40301, 403,   "btnAdd",             "新开单",               0},
    {40302, 403,   "btnMod",             "修改",                 0},
    {40303, 403,   "btnDel",             "删除",                 0},
    {40304, 403,   "btnView",            "查看",                 0},
    {40305, 403,   "btnSave",            "保存",                 0},
    {40306, 403,   "btnSh",              "审核",                 0},
    {40307, 403,   "btnUnSh",            "去审",                 0},
    {40308, 403,   "btnPrint",           "打印",                 0},
    {40309, 403,   "btnExcel",           "导出",                 0},
    // TfrmCKDB and TfrmCKDBBill (transfer)
    {404,   400,   "mmCKDB",             "仓库调拨单管理",       1},
    {40401, 404,   "btnAdd",             "新开单",               0},
    {40402, 404,   "btnMod",             "修改",                 0},
    {40403, 404,   "btnDel",             "删除",                 0},
    {40404, 404,   "btnView",            "查看",                 0},
    {40405, 404,   "btnSave",            "保存",                 0},
    {40406, 404,   "btnSh",              "审核",                 0},
    {40407, 404,   "btnUnSh",            "去审",                 0},
    {40408, 404,   "btnPrint",           "打印",                 0},
    {40409, 404,   "btnExcel",           "导出",                 0},
    // TfrmKCPD and TfrmKCPDBill (stock-take)
    {405,   400,   "mmKCPD",             "仓库盘点单管理",       1},
    {40501, 405,   "btnAdd",             "新开单",               0},
    {40502, 405,   "btnMod",             "修改",                 0},
    {40503, 405,   "btnDel",             "删除",                 0},
    {40504, 405,   "btnView",            "查看",                 0},
    {40505, 405,   "btnSave",            "保存",                 0},
    {40506, 405,   "btnSh",              "审核",                 0},
    {40507, 405,   "btnUnSh",            "去审",                 0},
    {40508, 405,   "btnPrint",           "打印",                 0},
    {40509, 405,   "btnExcel",           "导出",                 0},
    // TfrmViewStock (stock view)
    {406,   400,   "mmViewStock",        "查看商品库存表",       1, kSep},
    {40601, 406,   "btnDel",             "删除",                 0},
    {40602, 406,   "btnRecalc",          "重算库存",             0},
    {40603, 406,   "btnCost",            "修改成本",             0},
    {40604, 406,   "btnPrint",           "打印",                 0},
    {40605, 406,   "btnExcel",           "导出",                 0},
    {407,   400,   "mmInOutDetail",      "商品库存明细表",       1},
    {408,   400,   "N21",                "商品进出存汇总表",     1},

    // ---- 财务管理 ----
    {500,   0,     "mmMenuMoney",        "财务管理",             0},
    // TfrmYsMoney (receivable opening balances) asks for "mmYsInit"
    {501,   500,   "mmYsMoney",          "应收账款期初管理",     1},
    {50100, 501,   "mmYsInit",           "期初应收单据",         0},
    {50101, 50100, "btnAdd",             "新增",                 0},
    {50102, 50100, "btnMod",             "修改",                 0},
    {50103, 50100, "btnDel",             "删除",                 0},
    {50104, 50100, "btnExcel",           "导出",                 0},
    // TfrmYfMoney (payable opening balances) asks for "mmYfInit"
    {502,   500,   "mmYfMoney",          "应付账款期初管理",     1},
    {50200, 502,   "mmYfInit",           "期初应付单据",         0},
    {50201, 50200, "btnAdd",             "新增",                 0},
    {50202, 50200, "btnMod",             "修改",                 0},
    {50203, 50200, "btnDel",             "删除",                 0},
    {50204, 50200, "btnExcel",           "导出",                 0},
    // TfrmSRDJ and TfrmSRDJBill (income)
    {503,   500,   "mmSRDJ",             "日常收入单据管理",     1, kSep},
    {50301, 503,   "btnAdd",             "新开单",               0},
    {50302, 503,   "btnMod",             "修改",                 0},
    {50303, 503,   "btnDel",             "删除",                 0},
    {50304, 503,   "btnView",            "查看",                 0},
    {50305, 503,   "btnSave",            "保存",                 0},
    {50306, 503,   "btnSh",              "审核",                 0},
    {50307, 503,   "btnUnSh",            "去审",                 0},
    {50308, 503,   "btnPrint",           "打印",                 0},
    {50309, 503,   "btnExcel",           "导出",                 0},
    // TfrmZCDJ and TfrmZCDJBill (expense)
    {504,   500,   "mmZCDJ",             "日常支出单据管理",     1},
    {50401, 504,   "btnAdd",             "新开单",               0},
    {50402, 504,   "btnMod",             "修改",                 0},
    {50403, 504,   "btnDel",             "删除",                 0},
    {50404, 504,   "btnView",            "查看",                 0},
    {50405, 504,   "btnSave",            "保存",                 0},
    {50406, 504,   "btnSh",              "审核",                 0},
    {50407, 504,   "btnUnSh",            "去审",                 0},
    {50408, 504,   "btnPrint",           "打印",                 0},
    {50409, 504,   "btnExcel",           "导出",                 0},
    // TfrmYsYfMoney and TfrmYsYfMoneyBill (advance receipts)
    {505,   500,   "mmYs",               "预收款单据管理",       1, kSep},
    {50501, 505,   "btnAdd",             "新增",                 0},
    {50502, 505,   "btnMod",             "修改",                 0},
    {50503, 505,   "btnDel",             "删除",                 0},
    {50504, 505,   "btnSave",            "保存",                 0},
    {50505, 505,   "btnSh",              "审核",                 0},
    {50506, 505,   "btnUnSh",            "去审",                 0},
    {50507, 505,   "btnExcel",           "导出",                 0},
    // TfrmRfMoney and TfrmYsYfMoneyBill (advance payments)
    {506,   500,   "mmYf",               "预付款单据管理",       1},
    {50601, 506,   "btnAdd",             "新增",                 0},
    {50602, 506,   "btnMod",             "修改",                 0},
    {50603, 506,   "btnDel",             "删除",                 0},
    {50604, 506,   "btnSave",            "保存",                 0},
    {50605, 506,   "btnSh",              "审核",                 0},
    {50606, 506,   "btnUnSh",            "去审",                 0},
    {50607, 506,   "btnExcel",           "导出",                 0},
    // TfrmSXSK and TfrmSXSKBill (receipts)
    {507,   500,   "mmSXSK",             "销售收款单据管理",     1, kSep},
    {50701, 507,   "btnAdd",             "新开单",               0},
    {50702, 507,   "btnMod",             "修改",                 0},
    {50703, 507,   "btnDel",             "删除",                 0},
    {50704, 507,   "btnView",            "查看",                 0},
    {50705, 507,   "btnSave",            "保存",                 0},
    {50706, 507,   "btnSh",              "审核",                 0},
    {50707, 507,   "btnUnSh",            "去审",                 0},
    {50708, 507,   "btnPrint",           "打印",                 0},
    {50709, 507,   "btnExcel",           "导出",                 0},
    // TfrmJHFK and TfrmJHFKBill (payments)
    {508,   500,   "mmCKFK",             "采购付款单据管理",     1},
    {50801, 508,   "btnAdd",             "新开单",               0},
    {50802, 508,   "btnMod",             "修改",                 0},
    {50803, 508,   "btnDel",             "删除",                 0},
    {50804, 508,   "btnView",            "查看",                 0},
    {50805, 508,   "btnSave",            "保存",                 0},
    {50806, 508,   "btnSh",              "审核",                 0},
    {50807, 508,   "btnUnSh",            "去审",                 0},
    {50808, 508,   "btnPrint",           "打印",                 0},
    {50809, 508,   "btnExcel",           "导出",                 0},
    {509,   500,   "mmYsSum",            "应收客户账款总帐",     1, kSep},
    {510,   500,   "mmYfSum",            "应付供应商账款总帐",   1},
    {511,   500,   "mmYSCount",          "应收客户账款对账单",   1},
    {512,   500,   "mmYfCount",          "应付供应商账款对账单", 1},
    {513,   500,   "mmBankDetail",       "银行帐户收支明细",     1, kSep},
    // TfrmViewBankMoney (bank balances)
    {514,   500,   "mmBankView",         "银行帐户余额查询",     1},
    {51401, 514,   "btnRecalc",          "更新余额",             0},
    {51402, 514,   "btnExcel",           "导出",                 0},

    // ---- 明细报表 ----
    {600,   0,     "mmMenuDetail",       "明细报表",             0},
    {601,   600,   "mmCKJHDetail",       "采购入库明细报表",     1},
    {602,   600,   "mmCKTHDetail",       "采购退货明细报表",     1},
    {603,   600,   "mmSXCHDetail",       "销售出库明细报表",     1},
    {604,   600,   "mmSXTHDetail",       "销售退货明细报表",     1},
    {605,   600,   "mmSPRKDetail",       "其它入库明细报表",     1, kSep},
    {606,   600,   "mmSPCKDetail",       "其它出库明细报表",     1},
    {607,   600,   "mmKCPDDetail",       "库存盘点明细报表",     1},
    {608,   600,   "mmCKDBDetail",       "仓库调拨明细报表",     1},
    {609,   600,   "mmSRDJDetail",       "日常收入明细报表",     1, kSep},
    {610,   600,   "mmZCDJDetail",       "日常支出明细报表",     1},
    {611,   600,   "mmSKDetail",         "销售收款明细报表",     1},
    {612,   600,   "mmFKDetail",         "采购付款明细报表",     1},

    // ---- 统计报表 ----
    {700,   0,     "mmMenuReport",       "统计报表",             0},
    {701,   700,   "mmDaySaleReport",    "每日销售状况报表",     1},
    {702,   700,   "mmMonthSaleReport",  "月度销售状况报表",     1},
    {703,   700,   "mmYearSaleReport",   "年终销售状况报表",     1},
    {704,   700,   "mmCustomSaleReport", "客户销售排行榜",       1},
    {705,   700,   "mmSpSaleLR",         "按商品统计利润表",     1, kSep},
    {706,   700,   "mmCusSaleLR",        "按客户统计利润表",     1},
    {707,   700,   "mmEmpSaleLR",        "按职员统计利润表",     1},
    {708,   700,   "mmCKJHCount",        "采购进货退货统计报表", 1, kSep},
    {709,   700,   "mmSXCHCount",        "销售出库退货统计报表", 1},
    {710,   700,   "mmSPRKCount",        "其它入库统计报表",     1, kSep},
    {711,   700,   "mmSPCKCOUNT",        "其它出库统计报表",     1},
    {712,   700,   "mmSKDJCount",        "销售收款统计报表",     1, kSep},
    {713,   700,   "mmFKDJCount",        "采购付款统计报表",     1},

    // ---- 系统帮助 ----
    {800,   0,     "mmMenuHelp",         "系统帮助",             0},
    {801,   800,   "N40",                "操作手册",             1},
    {802,   800,   "N3",                 "一键升级到网络版",     1},
    {803,   800,   "N4",                 "一键转换到单机版",     1},
    {804,   800,   "N65",                "关于...",              1},
};
// clang-format on

std::span<const ModuleEntry> moduleCatalogue() { return kModules; }
