// Writes the byte streams three independent ESC/POS encoders make for the project's own cases,
// one file per encoder and case (NAME.bin), with what each must print beside it (NAME.expect: a
// "line: TEXT" for each printed line to find, a "code: FORMAT DATA" for each symbol a barcode
// reader must find, a "picture: WIDTH HEIGHT ROWS" for dots at the top left of the first job). Run by scripts/encoder-streams.sh with the encoders installed from npm; the
// virtual printer's suite renders every stream and checks it against its case.
import { createRequire } from 'node:module';
import { writeFileSync, mkdirSync } from 'node:fs';
import ReceiptPrinterEncoder from '@point-of-sale/receipt-printer-encoder';

const require = createRequire(import.meta.url);
const receiptline = require('receiptline');
const escpos = require('escpos');

const out = process.argv[2];
mkdirSync(out, { recursive: true });
const cases = [];

function save(name, bytes, lines, codes, pictures = []) {
  writeFileSync(`${out}/${name}.bin`, Buffer.from(bytes));
  const expect = [...lines.map((line) => `line: ${line}`), ...codes.map((code) => `code: ${code}`),
    ...pictures.map((picture) => `picture: ${picture}`)];
  writeFileSync(`${out}/${name}.expect`, expect.join('\n') + '\n');
  cases.push(name);
}

// ReceiptPrinterEncoder: text styles, code pages, barcodes, QR, rules.
function rpe() {
  return new ReceiptPrinterEncoder({ language: 'esc-pos', columns: 48 });
}
save('rpe-receipt',
  rpe().initialize().align('center').bold(true).line('CORNER SHOP').bold(false)
    .align('left').line('Apples              2.50').line('TOTAL 12.50')
    .underline(true).line('underlined').underline(false)
    .italic(true).line('italic').italic(false)
    .invert(true).line('inverted').invert(false)
    .size(2, 2).line('BIG').size(1, 1)
    .font('B').line('small print').font('A')
    .rule().cut().encode(),
  ['CORNER SHOP', 'Apples              2.50', 'TOTAL 12.50', 'underlined', 'italic', 'inverted',
   'BIG', 'small print'], []);
save('rpe-codepages',
  rpe().initialize().codepage('cp858').line('Café €').codepage('cp866').line('Привет')
    .codepage('cp737').line('Αθήνα').codepage('cp852').line('Łódź').codepage('cp437')
    .line('Größe').cut().encode(),
  ['Café €', 'Привет', 'Αθήνα', 'Łódź', 'Größe'], []);
save('rpe-codes',
  rpe().initialize().barcode('3130630574613', 'ean13', 60).cut()
    .barcode('CODE128-42', 'code128', 60).cut()
    .barcode('ABC-123', 'code39', 60).cut()
    .qrcode('https://example.com/r/42').cut()
    .pdf417('PDF417 from an encoder').cut().encode(),
  [], ['EAN-13 3130630574613', 'Code128 CODE128-42', 'Code39 ABC-123',
       'QRCode https://example.com/r/42', 'PDF417 PDF417 from an encoder']);

// ReceiptPrinterEncoder's pictures in both its image modes: a 16 x 8 pattern of 4 x 2 blocks,
// expected dot for dot at the top left of the paper ("picture: width height rows-in-hex").
const width = 16, height = 8;
const pixels = new Uint8ClampedArray(width * height * 4);
const rows = [];
for (let y = 0; y < height; y++) {
  let row = 0;
  for (let x = 0; x < width; x++) {
    const black = ((x >> 2) + (y >> 1)) % 2 === 0;
    const i = (y * width + x) * 4;
    pixels[i] = pixels[i + 1] = pixels[i + 2] = black ? 0 : 255;
    pixels[i + 3] = 255;
    if (black) row |= 0x8000 >> x;
  }
  rows.push(row.toString(16).padStart(4, '0'));
}
for (const mode of ['raster', 'column']) {
  save(`rpe-picture-${mode}`,
    new ReceiptPrinterEncoder({ language: 'esc-pos', imageMode: mode }).initialize()
      .image({ data: pixels, width, height }, width, height, 'threshold').encode(),
    [], [], [`${width} ${height} ${rows.join('')}`]);
}

// receiptline: a markdown-like receipt turned into commands.
const receipt = `^^^CORNER SHOP
Apples | 2.50
Pears | 10.00
---
^TOTAL | ^12.50
=
{code:https://example.com/r/7; option:qrcode,4,l}
=
{code:1234567890128; option:ean,hri}
=`;
save('receiptline-receipt',
  Buffer.from(receiptline.transform(receipt, { command: 'escpos', cpl: 48, encoding: 'cp437' }),
    'binary'),
  ['CORNER SHOP', 'Apples 2.50', 'TOTAL 12.50'],
  ['QRCode https://example.com/r/7', 'EAN-13 1234567890128']);

// escpos (node-escpos): its printer writing into a buffer instead of a device.
const chunks = [];
const device = { open(callback) { callback && callback(); }, write(data, callback) {
  chunks.push(Buffer.from(data)); callback && callback(); }, close(callback) {
  callback && callback(); } };
const printer = new escpos.Printer(device, { encoding: 'GB18030' });
printer.font('a').align('ct').style('bu').size(1, 1).text('CORNER SHOP')
  .style('normal').align('lt').text('TOTAL 12.50')
  .barcode('123456789012', 'EAN13', { height: 60 })
  .cut().flush();
save('escpos-receipt', Buffer.concat(chunks), ['CORNER SHOP', 'TOTAL 12.50'],
  ['EAN-13 1234567890128']);

console.log(`${cases.length} streams written to ${out}: ${cases.join(', ')}`);
