// Times ReceiptPrinterEncoder's image() + encode() in raster mode on a raw RGBA picture, for
// each algorithm that matches one of ours, and prints one line per algorithm:
// "peer <picture> <method> <best milliseconds>".
import { readFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import ReceiptPrinterEncoder from '@point-of-sale/receipt-printer-encoder';

const [file, picture, width, height, rounds] = process.argv.slice(2);
const data = new Uint8ClampedArray(readFileSync(file));
const methods = { dither: 'bayer', threshold: 'threshold', diffusion: 'floydsteinberg' };

for (const [method, algorithm] of Object.entries(methods)) {
  let best = Infinity;
  for (let round = 0; round < Number(rounds); round++) {
    const started = performance.now();
    new ReceiptPrinterEncoder({ language: 'esc-pos', imageMode: 'raster', columns: 48 })
      .image({ data, width: Number(width), height: Number(height) }, Number(width), Number(height), algorithm)
      .encode();
    best = Math.min(best, performance.now() - started);
  }
  console.log(`peer ${picture} ${method} ${best.toFixed(2)}`);
}
